#pragma once

#include "session/sysparams.h"

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;

namespace qelvar {

class Session;

// The captions of the three class columns of materials (FMatt) or products.
class TFrmSetClassDef : public QDialog {
    Q_OBJECT
public:
    TFrmSetClassDef(Session &session, bool materials, QWidget *parent = nullptr);

    // The three captions as typed.
    ClassCaptions captions() const;

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    Session &m_session;
    bool FMatt;
    QString FSCargoFlag;
    std::array<QLabel *, 3> m_labels{};
    std::array<QLineEdit *, 3> m_edits{};
};

} // namespace qelvar
