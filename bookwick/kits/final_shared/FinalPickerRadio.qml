import QtQuick
import Velmora
import Velmora.Final.Shared

// The 22-px radio circle of a choice row: an accent ring 7 px wide when selected, a grey ring otherwise.
Rectangle {
    property bool selected: false
    width: 22
    height: 22
    radius: 11
    color: "transparent"
    border.width: selected ? 7 : 1.5
    border.color: selected ? AppColors.accent : AppColors.muted
}
