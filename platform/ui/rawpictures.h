#pragma once
// The pictures of the first window, decoded when the program is built
// (tools/rawpictures): drawing them at the start decodes no PNG.

namespace velmora {

struct RawPicture
{
    const char16_t* path; // the resource path of the PNG it was decoded from
    int width;
    int height;
    int bytesPerLine;
    int format; // a QImage::Format
    const char* pixels;
};

extern const RawPicture RawPictures[];
extern const int RawPictureCount;

} // namespace velmora
