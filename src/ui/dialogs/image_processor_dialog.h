#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace qb {

class AppStores;
class TesselIconButton;

// The image viewer: the file's name and size, the image fitted to the area with wheel
// zoom and drag panning, "Copy Path", "Open in System App / Editor" and "Close". A path
// that names no file (a web address, a deleted copy) shows "File not found"; nothing is
// ever fetched from the network. Modal; reads the file on the storage executor.
class ImageProcessorDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int dialogWidth = 720;
    static constexpr int dialogHeight = 540;

    ImageProcessorDialog(AppStores &stores, QString path, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ImageProcessorDialog)

    // "0 KB" for a missing file, else the size in KiB with one decimal: "2.0 KB".
    static QString sizeText(qint64 bytes, bool exists);
    // The last part of path after both "\" and "/".
    static QString fileName(const QString &path);

Q_SIGNALS:
    // The file has been read (or found missing or undecodable) and the area shows it.
    void imageSettled();

private:
    struct Loaded
    {
        bool exists = false;
        qint64 bytes = 0;
        QImage image;
        QString error;
    };

    void showLoaded(const Loaded &loaded);
    void copyPath();

    AppStores &m_stores;
    QString m_path;
    QLabel *m_name = nullptr;
    QLabel *m_size = nullptr;
    QStackedLayout *m_area = nullptr;
    QLabel *m_message = nullptr;
    class ImageCanvas *m_canvas = nullptr;
};

} // namespace qb
