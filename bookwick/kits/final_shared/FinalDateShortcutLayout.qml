import QtQuick

// The period button's shortcuts: on a narrow button they wrap, left-aligned, 8 apart; otherwise each takes
// an equal share of one row. Children size themselves to `cellWidth` when it is above 0.
Flow {
    id: root
    property bool narrow: false
    readonly property real cellWidth: narrow ? 0 : width / Math.max(1, visibleChildren.length)
    spacing: narrow ? 8 : 0
}
