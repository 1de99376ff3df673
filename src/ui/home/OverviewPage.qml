import QtQuick

// Stand-in until this page is built: takes its inputs, draws nothing.
Item {

}
