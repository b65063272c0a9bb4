#pragma once

#include <QSplashScreen>

namespace qelvar {

// The picture shown while the program starts; it closes itself as soon as
// the event loop runs.
class TFrmSplash : public QSplashScreen {
    Q_OBJECT
public:
    TFrmSplash();
};

} // namespace qelvar
