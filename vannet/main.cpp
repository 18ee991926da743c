// Vannet: bookmarks to drag into other programs.
#include "vannet/url_delegate.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    vannet::UrlDelegate delegate;
    delegate.window()->show();
    return application.exec();
}
