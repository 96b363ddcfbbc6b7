import QtQuick
import Velmora
import Velmora.Report

// The bar of the balance pages, in the page colours: back, the title on up to three lines (the bar
// taller at large text) and an optional information button.
//   title, titleName, tones, ctx, infoTip (empty: no button), infoEnabled; info().
Rectangle {
    id: bar
    property string title
    property string titleName: "balanceTitle"
    property var tones
    property var ctx
    property string infoTip: ""
    property bool infoEnabled: true
    property real tallHeight: 132
    signal info()
    width: parent ? parent.width : 0
    height: AppTypography.scale > 1.3 ? tallHeight : 64
    color: tones.page
    z: 2
    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: bar.tones.border }
    BalanceButton {
        id: back
        objectName: "backButton"
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        tones: bar.tones; ctx: bar.ctx
        outlined: true; label: "‹ Back"; tip: "Back"
        onTapped: Navigator.back()
    }
    StyledText {
        objectName: bar.titleName
        x: back.x + back.width + 10
        width: Math.max(0, (infoButton.visible ? infoButton.x : bar.width - 8) - x - 8)
        anchors.verticalCenter: parent.verticalCenter
        role: "reportTitle"; context: bar.ctx
        text: bar.title
        wrapMode: Text.Wrap; maximumLineCount: 3; elide: Text.ElideRight
    }
    BalanceButton {
        id: infoButton
        objectName: "balanceInfo"
        visible: bar.infoTip !== ""
        x: bar.width - width - 8
        anchors.verticalCenter: parent.verticalCenter
        width: 44
        tones: bar.tones; ctx: bar.ctx
        outlined: true; label: "i"; tip: bar.infoTip; enabledNow: bar.infoEnabled
        onTapped: bar.info()
    }
}
