// The program's QML module, linked statically into every window test.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ToviraPlugin)
