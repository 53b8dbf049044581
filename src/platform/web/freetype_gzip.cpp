// FreeType's gzip streams, left out of the page. The library's ftgzip carries its own exported
// copy of zlib's inflate, which clashes at link time with zlib itself (which libpng needs); the
// page's fonts are plain TrueType files, so nothing reads a compressed font, and defining these
// two here keeps ftgzip out of the link.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GZIP_H

extern "C" {

FT_Error FT_Stream_OpenGzip(FT_Stream, FT_Stream) {
    return FT_Err_Unimplemented_Feature;
}

FT_Error FT_Gzip_Uncompress(FT_Memory, FT_Byte*, FT_ULong*, const FT_Byte*, FT_ULong) {
    return FT_Err_Unimplemented_Feature;
}
}
