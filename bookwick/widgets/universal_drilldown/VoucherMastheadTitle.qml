import QtQuick
import Velmora
import Velmora.Drilldown

// The masthead's title: the party's name, or the voucher number as selectable figures.
Item {
    id: title
    property var m: ({})
    readonly property real s: AppTypography.scale
    implicitHeight: m.titleIsNumber ? number.implicitHeight : name.implicitHeight
    height: implicitHeight

    VText {
        id: name
        objectName: "voucher-title"
        visible: !title.m.titleIsNumber
        width: parent.width
        wrapMode: Text.Wrap
        text: title.m.titleIsNumber ? "" : (title.m.title || "")
        font.family: VoucherViewStyle.sans
        font.pixelSize: 22 * title.s
        font.weight: Font.Bold
        color: VoucherViewStyle.ink
    }
    TextEdit {
        id: number
        objectName: "voucher-title-number"
        visible: title.m.titleIsNumber === true
        width: parent.width
        readOnly: true
        selectByMouse: true
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        text: title.m.titleIsNumber ? (title.m.title || "") : ""
        font.family: VoucherViewStyle.mono
        font.pixelSize: 22 * title.s
        font.weight: Font.DemiBold
        color: VoucherViewStyle.ink
        Accessible.name: "Voucher number"
    }
}
