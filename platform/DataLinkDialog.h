#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class DataLinkDialog;
}

// Edits a data-link file (.udl): its provider, data source and password. Other
// properties of the file are kept. OK writes the file; Cancel leaves it as it was.
class DataLinkDialog : public QDialog {
    Q_OBJECT
public:
    // Reads `path`; a file that cannot be read opens with empty fields and the reason shown.
    DataLinkDialog(QWidget* parent, const QString& path);
    ~DataLinkDialog() override;

    // Shows the dialog for `path` modally; true when the file was written.
    static bool edit(QWidget* parent, const QString& path);

    // Writes the file from the fields (IoError when it cannot be written).
    void save();

public slots:
    void accept() override;

private:
    void chooseSource();
    void fitHeight();
    std::unique_ptr<Ui::DataLinkDialog> ui_;
    QString path_;
};
