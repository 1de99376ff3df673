import QtQuick

// Stand-in until this card is built: takes its inputs, draws nothing.
Item {

}
