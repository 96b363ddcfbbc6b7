import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.VoucherSnapshots

// Every voucher page's frame, always in the report kit's light colours: a top bar with Back, the title and,
// when offered, About; the content under it.
//   frame (the page's VoucherFrameState); title; showAbout; aboutTooltip; content: the children.
Rectangle {
    id: shell
    property var frame
    property string title
    property bool showAbout: false
    property string aboutTooltip
    default property alias content: body.data
    readonly property var ctx: AppTypography.lightContext
    color: frame.pageColor

    // Leaving on the desktop: Escape, Alt+Left and the mouse's back button, only on the page on top.
    Shortcut { sequences: ["Escape", "Alt+Left"]; enabled: shell.visible; onActivated: Navigator.back() }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        onClicked: Navigator.back()
    }

    Rectangle {
        id: bar
        objectName: "voucherBar"
        width: parent.width
        height: Math.max(56, titleText.implicitHeight + 16)
        color: shell.frame.cardColor
        z: 1
        Rectangle { width: parent.width; height: 1; anchors.bottom: parent.bottom; color: shell.frame.borderColor }

        Item {
            id: back
            objectName: "voucherBack"
            readonly property bool icon: shell.frame.backIsIcon(AppTypography.scale)
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            width: icon ? 48 : backLabel.implicitWidth + 24
            height: 48
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: "Back"
            Keys.onReturnPressed: Navigator.back()
            Keys.onSpacePressed: Navigator.back()
            OnbGlyph {
                visible: back.icon
                anchors.centerIn: parent
                kind: "back"
                width: 22
                height: 22
                color: shell.frame.accentColor
            }
            StyledText {
                id: backLabel
                objectName: "voucherBackText"
                visible: !back.icon
                anchors.centerIn: parent
                role: "reportAction"
                context: shell.ctx
                tint: shell.frame.accentColor
                text: "‹ Back"
            }
            HoverHandler { id: backHover }
            VToolTip { text: "Back"; visible: back.icon && backHover.hovered; delay: 500 }
            TapHandler { onTapped: Navigator.back() }
            Rectangle {
                anchors.fill: parent
                visible: back.activeFocus
                color: "transparent"
                border.color: shell.frame.accentColor
                border.width: 2
                radius: 6
            }
        }
        StyledText {
            id: titleText
            objectName: "voucherTitle"
            anchors.left: back.right
            anchors.leftMargin: 4
            anchors.right: about.visible ? about.left : parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            role: "reportTitle"
            context: shell.ctx
            elide: Text.ElideRight
            maximumLineCount: 2
            wrapMode: Text.Wrap
            text: shell.title
        }
        Item {
            id: about
            objectName: "voucherAbout"
            visible: shell.showAbout
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            width: 48
            height: 48
            activeFocusOnTab: visible
            Accessible.role: Accessible.Button
            Accessible.name: shell.aboutTooltip
            Keys.onReturnPressed: shell.frame.openAbout()
            QbGlyph {
                anchors.centerIn: parent
                kind: "info"
                width: 22
                height: 22
                color: shell.frame.accentColor
            }
            HoverHandler { id: aboutHover }
            VToolTip { text: shell.aboutTooltip; visible: aboutHover.hovered; delay: 500 }
            TapHandler { onTapped: shell.frame.openAbout() }
            Rectangle {
                anchors.fill: parent
                visible: about.activeFocus
                color: "transparent"
                border.color: shell.frame.accentColor
                border.width: 2
                radius: 6
            }
        }
    }

    Item {
        id: body
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
