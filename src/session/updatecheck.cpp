/*
 * Sends one GET request for a build number, reads the reply and reports the result through
 * signals. start() creates the network manager on its first call and connects its finished signal
 * to onFinished(). onFinished() parses the body and always emits finished(); it emits
 * newerBuildFound() only for a larger number. m_newVersion is reset to the program's own number
 * before each reply is read, so a failed or unreadable reply reports no change.
 */
#include "session/updatecheck.h"

#include "store/appfolders.h"
#include "store/inifile.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace qelvar {

UpdateCheck::UpdateCheck(int oldVersion, QObject *parent)
    : QObject(parent), m_oldVersion(oldVersion), m_newVersion(oldVersion)
{
}

UpdateCheck::~UpdateCheck() = default;

QUrl UpdateCheck::DefaultUpdateUrl()
{
    return QUrl(QStringLiteral("http://www.qelvar.com/download/D6UreVer.htm"));
}

QUrl UpdateCheck::UpdateUrl()
{
    // An empty, invalid or schemeless value falls back to the default page; a bare
    // "server/ver.htm", for instance, parses with an empty scheme and so gives the default.
    const QString text = IniReadString(GetIndexIniFile(), QStringLiteral("Version"),
                                       QStringLiteral("UpdateUrl"), QString())
                             .trimmed();
    const QUrl url(text);
    if (text.isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return DefaultUpdateUrl();
    return url;
}

std::optional<int> UpdateCheck::ParseBuildNumber(const QByteArray &body)
{
    bool ok = false;
    // Base 10 after trimming: "  42\r\n" gives 42, while "4 2", "v42" or a number beyond int range
    // leave ok false and give std::nullopt.
    const int number = body.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return number;
}

void UpdateCheck::start(const QUrl &url)
{
    // Made only once, so repeated start() calls share one manager and one connection; connecting
    // again would run onFinished twice for each reply.
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
        connect(m_network, &QNetworkAccessManager::finished, this, &UpdateCheck::onFinished);
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("   Mozilla/4.0   (compatible;   MSIE   6.0;)"));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    // No cookies either way: the check must not leave traces or carry any.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Redirects are followed, except one that leads from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // A transfer that stalls for kTimeoutMs ends with an error, and the program's own number is
    // then reported.
    request.setTransferTimeout(kTimeoutMs);
    m_network->get(request);
}

void UpdateCheck::onFinished(QNetworkReply *reply)
{
    // Deferred, because the reply is still read below.
    reply->deleteLater();
    // Without this reset, a failed second check would report the number from an earlier successful
    // one.
    m_newVersion = m_oldVersion;
    if (reply->error() == QNetworkReply::NoError) {
        if (const std::optional<int> number = ParseBuildNumber(reply->readAll()))
            m_newVersion = *number;
    }
    Q_EMIT finished(m_oldVersion, m_newVersion);
    // An equal or smaller number is reported only through finished().
    if (m_newVersion > m_oldVersion)
        Q_EMIT newerBuildFound(m_oldVersion, m_newVersion);
}

} // namespace qelvar
