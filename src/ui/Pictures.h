#pragma once

#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's pictures, PNG files compiled in (see parvel_png_pictures), each
// read once and read as PNG outright. Given a file name, QIcon and QPixmap first
// load every installed picture plugin (gif, ico, jpeg, and svg with its library
// where installed) to ask whether one reads it: the main window's pictures,
// set that way by uic, took a tenth of its start-up CPU.
class Pictures {
public:
    // With the file's name@2x.png variant on a dense screen, as QIcon::addFile
    // takes it.
    QIcon icon(const QString& file);
    QPixmap pixmap(const QString& file);

private:
    QHash<QString, QPixmap> m_read;
};
