pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Drilldown

// The masthead's title: the party's name, or the voucher number as selectable figures.
Item {
    id: title
    property var m: ({})
    readonly property real s: AppTypography.scale
    implicitHeight: pick.implicitHeight
    height: implicitHeight

    // Only the face in use is made.
    BoundLoader {
        id: pick
        width: parent.width
        sourceComponent: title.m.titleIsNumber === true ? numberFace : nameFace
    }
    Component {
        id: nameFace
        VText {
            objectName: "voucher-title"
            wrapMode: Text.Wrap
            text: title.m.title || ""
            font.family: AppTypography.family
            font.pixelSize: 22 * title.s
            font.weight: Font.Bold
            color: AppColors.voucherInk
        }
    }
    Component {
        id: numberFace
        TextEdit {
            objectName: "voucher-title-number"
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            text: title.m.title || ""
            font.family: AppTypography.monoFamily
            font.pixelSize: 22 * title.s
            font.weight: Font.DemiBold
            color: AppColors.voucherInk
            Accessible.name: "Voucher number"
        }
    }
}
