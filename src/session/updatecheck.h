#pragma once

#include <QObject>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace qelvar {

// Asks the maker's web server, in the background, for the number of the
// newest build. The answer is a page whose whole body is that number.
// Without network, server or a sensible answer nothing happens beyond
// finished() reporting the program's own number.
class UpdateCheck : public QObject {
    Q_OBJECT
public:
    explicit UpdateCheck(int oldVersion, QObject *parent = nullptr);
    ~UpdateCheck() override;

    // Section "Version", key "UpdateUrl" of "index.ini", else the maker's page.
    static QUrl UpdateUrl();
    static QUrl DefaultUpdateUrl();
    // The body read as a decimal integer (blanks and line ends around it
    // allowed); std::nullopt for anything else.
    static std::optional<int> ParseBuildNumber(const QByteArray &body);

    static constexpr int kTimeoutMs = 5000;

    // Sends the request; finished() follows once, whatever happens.
    void start(const QUrl &url);

    int oldVersion() const { return m_oldVersion; }
    int newVersion() const { return m_newVersion; }

Q_SIGNALS:
    void finished(int oldVersion, int newVersion);
    // Only when the server names a build newer than this one.
    void newerBuildFound(int oldVersion, int newVersion);

private:
    void onFinished(QNetworkReply *reply);

    int m_oldVersion;
    int m_newVersion;
    QNetworkAccessManager *m_network = nullptr;
};

} // namespace qelvar
