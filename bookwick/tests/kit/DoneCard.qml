import QtQuick

// A dialog whose end carries no value.
Item {
    objectName: "doneCard"
    property string title
    visible: false
    signal finished()
    function end() { finished() }
}
