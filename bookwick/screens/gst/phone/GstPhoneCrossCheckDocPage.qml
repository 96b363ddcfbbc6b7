pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.GstPhone

// One cross-check document: the supplier, its status and remark, the two statements side by side for a
// mismatch, and its facts.
Item {
    id: screen
    objectName: "gstPhoneCrossCheckDocPage"
    property alias screenState: viewState
    property var row
    readonly property real s: AppTypography.scale
    GstPhoneCrossCheckDocState { id: viewState }
    Component.onCompleted: viewState.setRowValue(screen.row)

    GstPhonePage {
        anchors.fill: parent
        title: viewState.title
        VText {
            width: parent.width
            text: viewState.supplier
            wrapMode: Text.Wrap
            font.pixelSize: 20 * screen.s
            font.weight: Font.Bold
            color: AppColors.textPrimary
        }
        Item { width: 1; height: 8 }
        Row { BvpPhonePill { label: viewState.statusWord; tone: viewState.statusTone; visible: label !== "" } }
        Item { width: 1; height: 12 }
        BvpPhoneCard {
            objectName: "gst-phone-xc-remark"
            visible: viewState.remark !== ""
            tone: viewState.remarkTone
            body: viewState.remark
        }
        Item { width: 1; height: 12 }
        Column {
            objectName: "gst-phone-xc-compare"
            visible: viewState.hasCompare
            width: parent.width
            spacing: 6
            bottomPadding: 14
            Repeater {
                model: viewState.compareModel
                delegate: Row {
                    id: cmp
                    required property var model
                    readonly property var modelData: ({ label: model.label, a2: model.value, b2: model.detail,
                                                        difference: model.more, differs: model.flag, head: model.heading })
                    width: parent ? parent.width : 0
                    readonly property real cell: (width - labelCell.width) / 3
                    VText {
                        id: labelCell
                        width: 78 * screen.s
                        text: cmp.modelData.label
                        wrapMode: Text.Wrap
                        font.pixelSize: 12.5 * screen.s
                        color: AppColors.textSecondary
                    }
                    Repeater {
                        model: [cmp.modelData.a2, cmp.modelData.b2, cmp.modelData.difference]
                        delegate: VText {
                            required property var modelData
                            required property int index
                            width: cmp.cell
                            horizontalAlignment: Text.AlignRight
                            // Figures shrink to their cell rather than lose digits.
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 8
                            leftPadding: 4
                            text: modelData
                            font.pixelSize: 12.5 * screen.s
                            font.weight: cmp.modelData.head === true ? Font.DemiBold : Font.Normal
                            color: cmp.modelData.head === true ? AppColors.textSecondary
                                   : index === 2 ? (cmp.modelData.differs ? AppColors.dangerFg : AppColors.textSecondary)
                                   : AppColors.textPrimary
                        }
                    }
                }
            }
        }
        GstPhoneKvRows { model: viewState.factsModel }
    }
}
