# The QML bridge, the text element and the shared controls.
