#pragma once
// Storing the editor's card and its photo file. Both either finish or leave
// the store as it was: a failure is thrown as FileError after everything done
// so far has been given back.

#include "store/cardstore.h"

#include <optional>

namespace velmora {

// Stores `card` under the lowest free record number of `folder` and gives that
// number. With `replacing`, that card's number is given up first, so the card
// may take it again. When the write fails, the new number is freed and the
// replaced card's number is marked in use again before the error is thrown.
int storeCard(
    CardStore& store, const CardRecord& card, const QString& folder, const std::optional<CardRef>& replacing);

// The name a photo file is kept under: its own name when the card's photo
// field holds it as it is; else characters code page 936 lacks become "_" and
// the name is shortened before its extension until it fits the field.
QString photoNameForCard(const QString& fileName);

// Copies a picture into the photo folder under photoNameForCard of its file
// name, replacing a file of that name, and gives the name. A file that already
// is that photo is not copied. The old photo stays whole when the copy fails.
QString copyPhotoToFolder(const QString& source, const QString& photosDir);

} // namespace velmora
