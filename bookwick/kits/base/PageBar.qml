import QtQuick
import QtQuick.Controls
import Velmora

// The top bar of a full-window page opened over another: a back control that closes the page, and the
// page's title. A page shows it while it stands over another page on the navigator's stack.
//   title (text, optional); dark (bool, the theme's unless told): a page with fixed colours passes its own;
//   trailingRoom: the width a control the page puts at the bar's right end takes, kept clear of the title.
// A page drawn in its own palette sets ownLook and gives its looks: fill and lineColor (the ground and the
// bottom line); backStyle (a text style: the back control's label, then a VButton at 8 from the edge) with
// backOutlined and accent (its edge and focus ring); titleStyle, titleLines, titleName; minHeight and
// titleRoom (the bar's least height, the height the title leaves); an information button at the end:
// infoTip (empty: none), infoShown, infoActive, infoName; info().
Rectangle {
    id: bar
    objectName: "pageBar"
    property string title: ""
    // A smaller note under the title: it wraps to a second line before it is cut with an ellipsis.
    property string note: ""
    property bool dark: AppTheme.dark
    property real trailingRoom: 0
    property bool ownLook: false
    property color fill: AppColors.surfaceFor(bar.dark)
    property color lineColor: AppColors.lineFor(bar.dark)
    property color accent: AppColors.brandInkFor(bar.dark)
    property var backStyle: null
    property bool backOutlined: false
    property var titleStyle: null
    property int titleLines: 3
    property string titleName: "pageBarTitle"
    property real minHeight: 56
    property real titleRoom: 16
    property string infoTip: ""
    property bool infoShown: true
    property bool infoActive: true
    property string infoName: "pageBarInfo"
    signal info()
    readonly property real s: AppTypography.scale
    readonly property Item titleText: ownLook ? ownTitle : title
    implicitHeight: Math.max(minHeight, (ownLook ? ownBack.implicitHeight : back.implicitHeight) + 16,
                             titleText.implicitHeight + (noteLine.visible ? noteLine.implicitHeight : 0) + titleRoom)
    color: bar.fill

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: bar.lineColor
    }

    Button {
        id: back
        objectName: bar.ownLook ? "" : "backButton"
        visible: !bar.ownLook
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
        objectName: bar.ownLook ? "" : "pageBarTitle"
        visible: !bar.ownLook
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
        x: bar.titleText.x
        width: bar.titleText.width
        anchors.top: bar.titleText.bottom
        text: bar.note
        font.pixelSize: 12 * bar.s
        color: AppColors.textSecondaryFor(bar.dark)
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        maximumLineCount: 2
        Accessible.name: bar.note
    }

    // The own look's controls: the back and information buttons and the title in the page's palette.
    VButton {
        id: ownBack
        objectName: bar.ownLook ? "backButton" : ""
        visible: bar.ownLook
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        role: bar.backOutlined ? VButton.Secondary : VButton.Text
        textStyle: bar.backStyle
        fill: "transparent"
        borderColor: bar.backOutlined ? bar.accent : "transparent"; borderWidth: bar.backOutlined ? 1 : 0
        radius: 8; padding: 14; labelInset: 8; verticalPadding: 8; minHeight: 40
        alignment: Qt.AlignHCenter; elide: Text.ElideRight; inactiveOpacity: 0.4; ringColor: bar.accent
        text: "‹ Back"
        tip: "Back"
        onTapped: Navigator.back()
    }
    VText {
        id: ownTitle
        objectName: bar.ownLook ? bar.titleName : ""
        visible: bar.ownLook
        x: ownBack.x + ownBack.width + 10
        width: Math.max(0, (ownInfo.visible ? ownInfo.x : bar.width - 8) - x - 8)
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: noteLine.visible ? -noteLine.implicitHeight / 2 : 0
        text: bar.title
        font: bar.titleStyle ? bar.titleStyle.font : title.font
        color: bar.titleStyle ? bar.titleStyle.color : title.color
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        maximumLineCount: bar.titleLines
    }
    VButton {
        id: ownInfo
        objectName: bar.ownLook ? bar.infoName : ""
        visible: bar.ownLook && bar.infoTip !== "" && bar.infoShown
        x: bar.width - width - 8
        anchors.verticalCenter: parent.verticalCenter
        width: 44
        role: VButton.Secondary
        textStyle: bar.backStyle
        fill: "transparent"
        borderColor: bar.accent; borderWidth: 1
        radius: 8; padding: 14; labelInset: 8; verticalPadding: 8; minHeight: 40
        alignment: Qt.AlignHCenter; elide: Text.ElideRight; inactiveOpacity: 0.4; ringColor: bar.accent
        text: "i"
        tip: bar.infoTip
        active: bar.infoActive
        onTapped: bar.info()
    }
}
