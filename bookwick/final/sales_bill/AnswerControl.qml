import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit

// A bordered row of an answer page: a glyph, a label of at most two lines, an optional clear button and a
// text button. labelName, buttonName, clearName: the object names tests find them by.
Rectangle {
    id: root
    property string glyph: "calendar"
    property string label
    property string buttonLabel: "Change"
    property bool clearable: false
    property string clearTip: ""
    property string labelName: ""
    property string buttonName: ""
    property string clearName: ""
    signal tapped()
    signal cleared()
    width: parent ? parent.width : 0
    height: Math.max(labelText.implicitHeight, button.implicitHeight) + 16
    radius: 10
    color: AppColors.card
    border.color: AppColors.border
    QbGlyph { id: icon; kind: root.glyph; x: 12; width: 18; height: 18; anchors.verticalCenter: parent.verticalCenter }
    VText {
        id: labelText
        objectName: root.labelName
        x: icon.x + icon.width + 8
        width: parent.width - x - button.width - (clear.visible ? clear.width : 0) - 20
        anchors.verticalCenter: parent.verticalCenter
        readonly property var style: AppTypography.reportBody(AppTypography.context)
        text: root.label
        font: style.font; color: style.color
        wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
    }
    Rectangle {
        id: clear
        objectName: root.clearName
        visible: root.clearable
        width: 32; height: 32; radius: 16
        color: "transparent"
        anchors.right: button.left
        anchors.verticalCenter: parent.verticalCenter
        VText {
            anchors.centerIn: parent
            text: "×"
            font.pixelSize: 20
            color: AppColors.ink
        }
        VTapArea { Accessible.name: root.clearTip; onTapped: root.cleared() }
        VToolTip { text: root.clearTip; visible: clearHover.hovered }
        HoverHandler { id: clearHover }
    }
    OnbTextAction {
        id: button
        objectName: root.buttonName
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        label: root.buttonLabel
        onTapped: root.tapped()
    }
}
