import QtQuick

// Stand-in until this page is built: takes the page's inputs, draws nothing.
Item {

}
