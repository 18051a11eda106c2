/*
 * Caches each picture by file name the first time it is asked for, then builds icons from that
 * cache, adding the double-density file when the screen is dense and that file exists.
 */
#include "ui/Pictures.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>

QPixmap Pictures::pixmap(const QString& file) {
    auto found = m_read.constFind(file);
    if (found == m_read.cend()) {
        QImageReader reader(file, "png");
        reader.setAutoDetectImageFormat(false);
        found = m_read.insert(file, QPixmap::fromImage(reader.read()));
    }
    return *found;
}

QIcon Pictures::icon(const QString& file) {
    QIcon icon(pixmap(file));
    const QString dense = file.chopped(4) + QStringLiteral("@2x.png");
    if (qApp->devicePixelRatio() > 1 && QFile::exists(dense)) {
        QPixmap twice = pixmap(dense);
        twice.setDevicePixelRatio(2);
        icon.addPixmap(twice);
    }
    return icon;
}
