pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report

// The bar of the stock question pages, in the page colours: back, the title (wrapping at large
// text) and an optional information button.
//   title, titleName, tones, ctx, infoTip (empty: no button), infoShown; info().
Rectangle {
    id: bar
    property string title
    property string titleName: "stockTitle"
    property var tones
    property var ctx
    property string infoTip: ""
    property bool infoShown: true
    signal info()
    width: parent ? parent.width : 0
    height: Math.max(64, titleText.implicitHeight + 20)
    color: tones.page
    z: 2
    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: bar.tones.border }
    StockButton {
        id: back
        objectName: "backButton"
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        tones: bar.tones; ctx: bar.ctx
        flat: true; label: "‹ Back"; tip: "Back"
        onTapped: Navigator.back()
    }
    StyledText {
        id: titleText
        objectName: bar.titleName
        x: back.x + back.width + 10
        width: Math.max(0, (infoButton.visible ? infoButton.x : bar.width - 8) - x - 8)
        anchors.verticalCenter: parent.verticalCenter
        role: "reportTitle"; context: bar.ctx
        text: bar.title
        wrapMode: Text.Wrap; maximumLineCount: 3; elide: Text.ElideRight
    }
    StockButton {
        id: infoButton
        objectName: "stockInfo"
        visible: bar.infoTip !== "" && bar.infoShown
        x: bar.width - width - 8
        anchors.verticalCenter: parent.verticalCenter
        width: 44
        tones: bar.tones; ctx: bar.ctx
        outlined: true; label: "i"; tip: bar.infoTip
        onTapped: bar.info()
    }
}
