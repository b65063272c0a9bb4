#pragma once

// Answers the modal windows a widget test provokes (message boxes, input
// dialogs, the login wizard), one scripted step per window, in order.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <deque>
#include <functional>

class ModalScript : public QObject {
public:
    // A step gets the active modal window and returns true once it has
    // dealt with it. It must not block: work that opens further modal
    // windows is posted with QTimer::singleShot.
    using Step = std::function<bool(QWidget *)>;

    ModalScript() { poll(); }

    ModalScript &then(Step step)
    {
        m_steps.push_back(std::move(step));
        return *this;
    }

    // The next window is a message box: remember its text, press `button`.
    ModalScript &message(QMessageBox::StandardButton button = QMessageBox::Ok)
    {
        return then([this, button](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box)
                return false;
            texts << box->text();
            QTimer::singleShot(0, box, [box, button] {
                if (QAbstractButton *b = box->button(button))
                    b->click();
                else
                    box->done(button);
            });
            return true;
        });
    }

    // The next window is an input dialog with one line edit: type and accept.
    ModalScript &typeText(const QString &text)
    {
        return then([text](QWidget *w) {
            auto *dialog = qobject_cast<QDialog *>(w);
            auto *edit = dialog ? dialog->findChild<QLineEdit *>() : nullptr;
            if (!edit || qobject_cast<QMessageBox *>(w))
                return false;
            edit->setText(text);
            QTimer::singleShot(0, dialog, &QDialog::accept);
            return true;
        });
    }

    // The next window is an input dialog: the clerk types `keys` and presses
    // Enter, into whatever the dialog gave the focus.
    ModalScript &typeKeys(const QString &keys)
    {
        return then([keys](QWidget *w) {
            auto *dialog = qobject_cast<QDialog *>(w);
            if (!dialog || qobject_cast<QMessageBox *>(w))
                return false;
            QTimer::singleShot(0, dialog, [dialog, keys] {
                QWidget *focus = dialog->focusWidget() ? dialog->focusWidget() : dialog;
                QTest::keyClicks(focus, keys);
                QTest::keyClick(focus, Qt::Key_Return);
            });
            return true;
        });
    }

    bool done() const { return m_steps.empty(); }
    QStringList texts;

private:
    void poll()
    {
        QTimer::singleShot(10, this, [this] {
            // Schedule the next look first: a step may start a nested loop.
            poll();
            QWidget *w = QApplication::activeModalWidget();
            if (!w || w == m_handled || m_steps.empty() || !w->isVisible())
                return;
            if (m_steps.front()(w)) {
                m_handled = w;
                m_steps.pop_front();
            }
        });
    }

    std::deque<Step> m_steps;
    QPointer<QWidget> m_handled;
};
