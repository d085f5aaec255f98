// The programs' widget style: the platform's own style, except that the standard icons a menu
// bar or tool bar builds at once (their overflow arrows) are read from their image files only
// when first drawn. Reading any image file makes Qt load every image format plug-in, which
// would otherwise happen while the first window is being built.
#pragma once

#include <QProxyStyle>

namespace plat {

class ApplicationStyle : public QProxyStyle {
public:
    ApplicationStyle();
    QIcon standardIcon(StandardPixmap sp, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// Installs ApplicationStyle as the application's style.
void installApplicationStyle();

}  // namespace plat
