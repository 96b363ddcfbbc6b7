import QtQml

// One entry of a row menu. A plain object {label, icon, tap, destructive} serves as well.
//   label (text); icon (WsIcon name or glyph); tap (function): absent draws the entry disabled;
//   destructive (bool): drawn in menu red and set apart by a line.
QtObject {
    property string label: ""
    property string icon: ""
    property var tap: null
    property bool destructive: false
}
