pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit

// The bar of a Question Bank page: back, the title (one line, elided) and icon actions at the right.
//   title; titleName (the title's objectName); titleLines (1: one elided line; more: wrapped up to that many,
//   the bar growing to at most twice its height); titleStyle; actions: a list model (QbBarAction) of name,
//   label and kind, where kind is a QbGlyph kind and name the action's objectName; triggered(name) when one is tapped.
Rectangle {
    id: bar
    property string title
    property string titleName: "qbPageTitle"
    property int titleLines: 1
    property var titleStyle: OnbPalette.reportTitle(OnbPalette.context)
    property var actions: null
    // A full-screen dialog page closes: a "✕" with the tooltip "Close" in place of the back arrow.
    property bool closeForm: false
    // The back control's colour: the theme's accent, or the page's own on a page that stays light.
    property color accent: OnbPalette.accent
    signal triggered(string name)
    width: parent ? parent.width : implicitWidth
    height: Math.max(56, Math.min(titleLines > 1 ? 112 : 1e6, titleText.implicitHeight + 20))
    color: OnbPalette.page
    clip: titleLines > 1
    z: 2

    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: OnbPalette.border }
    Item {
        id: back
        objectName: "backButton"
        x: 8
        width: backRow.implicitWidth + 20
        height: 44
        anchors.verticalCenter: parent.verticalCenter
        property real radius: 10
        Row {
            id: backRow
            anchors.centerIn: parent
            spacing: 4
            VText {
                text: bar.closeForm ? "✕" : "‹"
                font.family: "DejaVu Sans"; font.pixelSize: (bar.closeForm ? 18 : 22) * AppTypography.scale
                color: bar.accent; anchors.verticalCenter: parent.verticalCenter
            }
            VText {
                visible: !bar.closeForm
                readonly property var style: OnbPalette.reportAction(OnbPalette.context, bar.accent)
                text: "Back"; font: style.font; color: bar.accent; anchors.verticalCenter: parent.verticalCenter
            }
        }
        HoverHandler { id: backHover }
        VToolTip { objectName: "qbPageBarCloseTip"; text: "Close"; visible: bar.closeForm && backHover.hovered; delay: 500 }
        VTapArea { Accessible.name: bar.closeForm ? "Close" : "Back"; onTapped: Navigator.back() }
    }
    VText {
        id: titleText
        objectName: bar.titleName
        x: back.x + back.width + 8
        width: Math.max(0, actionRow.x - x - 8)
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: bar.titleLines > 1 ? Text.Wrap : Text.NoWrap
        elide: Text.ElideRight
        maximumLineCount: bar.titleLines
        text: bar.title
        font: bar.titleStyle.font
        color: bar.titleStyle.color
    }
    Row {
        id: actionRow
        x: bar.width - width - 8
        anchors.verticalCenter: parent.verticalCenter
        Repeater {
            model: bar.actions
            Item {
                id: action
                required property string name
                required property string label
                required property string kind
                objectName: name
                width: 44
                height: 44
                property real radius: 22
                VToolTip { text: action.label; visible: hover.hovered; delay: 500 }
                HoverHandler { id: hover }
                QbGlyph {
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    kind: action.kind
                    color: OnbPalette.accent
                }
                VTapArea { Accessible.name: action.label; onTapped: bar.triggered(action.name) }
            }
        }
    }
}
