// Pictures: the Windows bitmap reader and the image object that shows one.
#include "ui/ui_private.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstring>

// ---- Picture -----------------------------------------------------------------------------
namespace {
// A Windows bitmap ("BM"). The plain kinds (no compression, 8, 24 or 32 bits a pixel, which the
// start-up picture is) are read here: Qt's image reader would first load every image format
// plugin of the system, a few milliseconds at each start. Other kinds go to Qt's reader.
QImage ReadBitmap(const QByteArray& data) {
    if (!data.startsWith("BM"))
        return {};
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const qint64 size = data.size();
    auto u32 = [&](qint64 at) -> quint32 {
        return at + 4 > size ? 0
                             : bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                   quint32(bytes[at + 3]) << 24;
    };
    auto u16 = [&](qint64 at) -> quint32 {
        return at + 2 > size ? 0 : bytes[at] | bytes[at + 1] << 8;
    };
    const qint64 offset = u32(10), header = u32(14);
    const qint32 width = static_cast<qint32>(u32(18)), height = static_cast<qint32>(u32(22));
    const quint32 bits = u16(28), compression = u32(30), used = u32(46);
    constexpr qint32 largest = 16384;
    const bool plain = size >= 54 && header >= 40 && compression == 0 &&
                       (bits == 8 || bits == 24 || bits == 32) && width > 0 && width <= largest &&
                       height != 0 && height >= -largest && height <= largest &&
                       (bits != 8 || used <= 256);
    if (!plain)
        return QImage::fromData(data, "BMP");
    const qint64 rows = height < 0 ? -qint64(height) : height;
    const qint64 stride = (qint64(width) * bits + 31) / 32 * 4;
    const qint64 colours = bits == 8 ? (used ? used : 256) : 0;
    const qint64 palette = 14 + header;
    if (offset < palette + 4 * colours || offset > size || stride * rows > size - offset)
        return {}; // cut short: no picture
    // A picture of 256 colours stays one byte a pixel; it is converted only while painted.
    QImage image(width, static_cast<int>(rows),
                 bits == 8 ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    if (bits == 8) {
        QList<QRgb> table(256, qRgb(0, 0, 0)); // an index beyond the stored colours is black
        for (qint64 c = 0; c < colours; ++c) {
            const uchar* entry = bytes + palette + 4 * c; // blue, green, red, unused
            table[c] = qRgb(entry[2], entry[1], entry[0]);
        }
        image.setColorTable(table);
    }
    for (qint64 y = 0; y < rows; ++y) {
        // Rows are stored from the bottom up unless the height is negative.
        const uchar* src = bytes + offset + stride * (height > 0 ? rows - 1 - y : y);
        uchar* line = image.scanLine(static_cast<int>(y));
        if (bits == 8) {
            std::memcpy(line, src, static_cast<size_t>(width));
            continue;
        }
        auto* dst = reinterpret_cast<QRgb*>(line);
        const int step = bits / 8;
        for (qint32 x = 0; x < width; ++x)
            dst[x] = qRgb(src[step * x + 2], src[step * x + 1], src[step * x]);
    }
    return image;
}
// Paints its picture scaled to its whole area.
class UiPicture : public QWidget {
public:
    QImage picture;

protected:
    void paintEvent(QPaintEvent*) override {
        if (picture.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), picture);
    }
};
} // namespace

UIW_IMAGE::UIW_IMAGE(int left, int top, int width, int height, const char* imageName)
    : UI_WINDOW_OBJECT(imageName, nullptr) {
    auto* view = new UiPicture;
    view->setObjectName(QString::fromLatin1(imageName ? imageName : ""));
    view->setGeometry(left, top, width, height);
    widget = view;
    QImage picture;
    if (imageName && *imageName) {
        QFile resource(QStringLiteral(":/") + QString::fromLatin1(imageName));
        if (resource.open(QIODevice::ReadOnly))
            picture = ReadBitmap(resource.readAll());
        if (picture.isNull()) {
            QFile file(QString::fromLatin1(imageName) + QStringLiteral(".bmp"));
            if (file.open(QIODevice::ReadOnly))
                picture = ReadBitmap(file.readAll());
        }
    }
    hasPicture = !picture.isNull();
    view->picture = std::move(picture);
}

UIW_IMAGE::~UIW_IMAGE() {
    if (widget && !widget->parent()) // never added to a window
        delete widget;
}
