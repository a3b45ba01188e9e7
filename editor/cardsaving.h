#pragma once
// Storing the editor's card and its photo file. Both either finish or leave
// the store as it was: a failure is thrown as FileError after everything done
// so far has been given back.

#include "store/cardstore.h"

#include <optional>

namespace velmora {

// Stores `card` under the lowest free record number of `folder` and gives that
// number. With `replacing`, that card's number counts as free, so the card may
// take it again; it is given up once the card stands whole under its new
// number. When the write fails, the store is as it was. With `listed`, the
// replaced record must still hold the card listed under that text, else
// CardChanged is thrown before anything is written.
int storeCard(const CardRecord& card, const QString& folder, const std::optional<CardRef>& replacing,
    const std::optional<QString>& listed = {});

// The name a photo file is kept under: its own name when the card's photo
// field holds it as it is; else characters code page 936 lacks become "_" and
// the name is shortened before its extension until it fits the field.
QString photoNameForCard(const QString& fileName);

// Copies a picture into the photo folder under photoNameForCard of its file
// name, replacing a file of that name, and gives the name. A file that already
// is that photo is not copied. The old photo stays whole when the copy fails.
QString copyPhotoToFolder(const QString& source, const QString& photosDir);

} // namespace velmora
