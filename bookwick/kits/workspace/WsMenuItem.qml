import QtQml

// One entry of a row menu. A plain object {label, icon, onTap, destructive} serves as well.
//   label (text); icon (WsIcon name or glyph); onTap (function): absent draws the entry disabled;
//   destructive (bool): drawn in menu red and set apart by a line.
QtObject {
    property string label: ""
    property string icon: ""
    property var onTap: null
    property bool destructive: false
}
