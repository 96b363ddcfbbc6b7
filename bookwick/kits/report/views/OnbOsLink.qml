import QtQuick
import Velmora
import Velmora.Report

// A link of the outstanding deck: semibold 12 in the link colour, the whole text the tap target.
StyledText {
    id: root
    signal activated()
    font: AppTypography.deck(AppTypography.context, 12, 600, AppColors.accent).font
    color: AppColors.accent
    Accessible.role: Accessible.Button
    Accessible.name: text
    activeFocusOnTab: true
    Keys.onReturnPressed: root.activated()
    Keys.onSpacePressed: root.activated()
    MouseArea {
        anchors.fill: parent
        anchors.margins: -Math.max(0, (44 - parent.height) / 2)
        cursorShape: Qt.PointingHandCursor
        onClicked: root.activated()
    }
}
