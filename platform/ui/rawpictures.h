#pragma once
// The pictures of the first window, decoded when the program is built
// (tools/ui/makerawpictures.cpp): drawing them at the start decodes none of them.

namespace velmora {

// A picture as Qt's reader gave it.
struct RawPicture
{
    int width;
    int height;
    int bytesPerLine;
    int format; // a QImage::Format
    const char* pixels;
    const unsigned* colours; // the colour table of an indexed picture, else null
    int colourCount;
};

// A compiled-in PNG, by its resource path.
struct RawResource
{
    const char16_t* path;
    RawPicture picture;
};

// A picture installed beside the program: a file with exactly these bytes
// decodes to the picture.
struct RawFile
{
    const char* bytes;
    int size;
    RawPicture picture;
};

extern const RawResource RawResources[];
extern const int RawResourceCount;
extern const RawFile RawFiles[];
extern const int RawFileCount;

} // namespace velmora
