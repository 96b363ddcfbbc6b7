import QtQuick
import QtQuick.Controls
import Velmora

// The top bar of a full-window page opened over another: a back control that closes the page, and the
// page's title. A page shows it while it stands over another page on the navigator's stack.
//   title (text, optional); dark (bool, the theme's unless told): a page with fixed colours passes its own;
//   trailingRoom: the width a control the page puts at the bar's right end takes, kept clear of the title.
Rectangle {
    id: bar
    objectName: "pageBar"
    property string title: ""
    // A smaller note under the title: it wraps to a second line before it is cut with an ellipsis.
    property string note: ""
    property bool dark: AppTheme.dark
    property real trailingRoom: 0
    readonly property real s: AppTypography.scale
    implicitHeight: Math.max(56, back.implicitHeight + 16, title.implicitHeight + (noteLine.visible ? noteLine.implicitHeight : 0) + 16)
    color: AppColors.surfaceFor(bar.dark)

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppColors.lineFor(bar.dark)
    }

    Button {
        id: back
        objectName: "backButton"
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        text: "Back"
        Accessible.name: "Back"
        focusPolicy: Qt.StrongFocus
        leftPadding: 10
        rightPadding: 14
        topPadding: 8
        bottomPadding: 8
        onClicked: Navigator.back()
        Keys.onReturnPressed: back.clicked()
        Keys.onEnterPressed: back.clicked()
        contentItem: Row {
            spacing: 6
            VText {
                anchors.verticalCenter: parent.verticalCenter
                text: "‹"
                font.family: "DejaVu Sans"
                font.pixelSize: 22 * bar.s
                color: AppColors.textPrimaryFor(bar.dark)
            }
            VText {
                anchors.verticalCenter: parent.verticalCenter
                text: back.text
                font.pixelSize: 14 * bar.s
                font.weight: Font.DemiBold
                color: AppColors.textPrimaryFor(bar.dark)
            }
        }
        background: Rectangle {
            implicitHeight: 40
            radius: 10
            color: back.down ? AppColors.lineFor(bar.dark) : back.hovered ? AppColors.backgroundFor(bar.dark) : "transparent"
            border.width: back.visualFocus ? 2 : 0
            border.color: AppColors.brandInkFor(bar.dark)
        }
    }

    // A long title wraps to a second line before it elides; the whole of it stays in its accessible name.
    VText {
        id: title
        objectName: "pageBarTitle"
        x: back.x + back.width + 12
        width: Math.max(0, bar.width - x - 24 - bar.trailingRoom)
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: noteLine.visible ? -noteLine.implicitHeight / 2 : 0
        text: bar.title
        font.pixelSize: 16 * bar.s
        font.weight: Font.Bold
        color: AppColors.textPrimaryFor(bar.dark)
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        maximumLineCount: 2
        Accessible.role: Accessible.Heading
        Accessible.name: bar.title
    }
    VText {
        id: noteLine
        objectName: "pageBarNote"
        visible: bar.note.length > 0
        x: title.x
        width: title.width
        anchors.top: title.bottom
        text: bar.note
        font.pixelSize: 12 * bar.s
        color: AppColors.textSecondaryFor(bar.dark)
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        maximumLineCount: 2
        Accessible.name: bar.note
    }
}
