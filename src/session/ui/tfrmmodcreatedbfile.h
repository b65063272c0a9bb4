#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace qelvar {

// "新建账册": the name a new account book carries, its folder and file name.
// Closes with OK only when all three are given and the file does not exist
// yet; creating the book is the caller's.
class TFrmModCreateDBFile : public QDialog {
    Q_OBJECT
public:
    explicit TFrmModCreateDBFile(QWidget *parent = nullptr);

    QString bookName() const;
    // JoinPath(folder, file name), as shown at the bottom of the dialog.
    QString bookFile() const;

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateNewFile();

    QLineEdit *m_edtBookName;
    QLineEdit *m_edtBookPath;
    QLineEdit *m_edtBookFile;
    QLabel *m_lblNewFile;
};

} // namespace qelvar
