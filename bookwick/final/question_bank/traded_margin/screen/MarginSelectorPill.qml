pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report

// The outlined selector pill of the margin pages (measure, dimension, row limit): the label in the accent
// colour, a light accent fill and border when selected, the card colour and plain border when not. It keeps
// no state; a press is reported also when it is already selected.
//   label, selected; pressed().
Rectangle {
    id: pill
    property string label
    property bool selected: false
    signal pressed()
    implicitWidth: pillText.implicitWidth + 32
    implicitHeight: pillText.implicitHeight + 28
    radius: 16
    color: selected ? Qt.rgba(AppColors.accent.r, AppColors.accent.g, AppColors.accent.b, 0.10) : AppColors.card
    border.width: 1
    border.color: selected ? Qt.rgba(AppColors.accent.r, AppColors.accent.g, AppColors.accent.b, 0.28) : AppColors.border
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: selected
    Keys.onReturnPressed: pill.pressed()
    Keys.onSpacePressed: pill.pressed()
    StyledText {
        id: pillText
        anchors.centerIn: parent
        wrapMode: Text.NoWrap
        role: "reportAction"; context: AppTypography.context; tint: AppColors.accent
        text: pill.label
    }
    Rectangle {
        visible: pill.activeFocus
        anchors.fill: parent; anchors.margins: -3; radius: pill.radius + 3
        color: "transparent"; border.width: 2; border.color: AppColors.accent
    }
    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: pill.pressed() }
}
