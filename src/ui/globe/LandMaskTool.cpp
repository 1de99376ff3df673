// Writes the globe's land mask, the distance to the coasts of the embedded land
// outlines, as an 8-bit greyscale PNG: landmask-tool OUTPUT WIDTH. Run by the
// build.
#include "LandMask.h"

#include <QImageWriter>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT WIDTH\n", argv[0]);
        return 2;
    }
    const int width = std::atoi(argv[2]);
    if (width < 64 || width % 2 != 0) {
        std::fprintf(stderr, "bad width %s\n", argv[2]);
        return 2;
    }
    QImageWriter writer(QString::fromLocal8Bit(argv[1]), "png");
    writer.setQuality(0);  // the smallest file: PNG is lossless whatever the quality
    if (!writer.write(tovira::buildLandMask(width))) {
        std::fprintf(stderr, "%s\n", qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}
