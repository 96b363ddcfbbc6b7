import QtQuick
import Velmora
import Velmora.Drilldown

// What the phone sheet holds until its own cards are built: the route's name and the three actions.
Item {
    id: body
    required property UniversalVoucherModalState viewState
    signal closeRequested()
    readonly property Flickable scroller: list
    readonly property real s: AppTypography.scale

    Flickable {
        id: list
        anchors.fill: parent
        contentWidth: width
        contentHeight: col.height + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: col
            x: 16
            y: 16
            width: list.width - 32
            spacing: 12
            VText {
                width: parent.width
                wrapMode: Text.Wrap
                text: body.viewState.routeName
                font.pixelSize: 16 * body.s
                font.weight: Font.DemiBold
                color: VoucherViewStyle.ink
            }
            VText {
                width: parent.width
                wrapMode: Text.Wrap
                text: body.viewState.auditTrail
                font.pixelSize: 12 * body.s
                color: VoucherViewStyle.muted
            }
            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    model: body.viewState.actions
                    Rectangle {
                        required property var modelData
                        width: l.implicitWidth + 24
                        height: Math.max(36, l.implicitHeight + 12)
                        radius: height / 2
                        color: VoucherViewStyle.paper
                        border.color: VoucherViewStyle.hairline
                        VText { id: l; anchors.centerIn: parent; text: modelData.label; font.pixelSize: 13 * body.s; color: VoucherViewStyle.ink }
                        VTapArea { onTapped: body.viewState.runAction(modelData.kind) }
                    }
                }
                Rectangle {
                    width: c.implicitWidth + 24
                    height: Math.max(36, c.implicitHeight + 12)
                    radius: height / 2
                    color: VoucherViewStyle.paper
                    border.color: VoucherViewStyle.hairline
                    VText { id: c; anchors.centerIn: parent; text: "Close"; font.pixelSize: 13 * body.s; color: VoucherViewStyle.ink }
                    VTapArea { onTapped: body.closeRequested() }
                }
            }
        }
    }
}
