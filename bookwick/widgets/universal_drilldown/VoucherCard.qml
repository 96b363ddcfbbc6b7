import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Drilldown

// The desktop card: 32 from the sides and 28 from top and bottom, at most 956 by 900, as tall as its body
// needs; the body scrolls above an action bar that never scrolls.
Item {
    id: host
    required property UniversalVoucherModalState viewState
    signal closeRequested()
    readonly property Flickable scroller: body
    readonly property real noticeBottom: card.y + card.height - bar.height
    readonly property real s: AppTypography.scale
    anchors.fill: parent

    Binding { target: host.viewState.figureSections; property: "availableWidth"; value: card.width }
    Binding { target: host.viewState.figureSections; property: "textScale"; value: AppTypography.scale }

    Rectangle {
        id: card
        objectName: "voucher-card"
        width: host.viewState.cardWidth
        height: Math.min(host.viewState.cardMaxHeight, content.height + 14 + bar.height)
        anchors.centerIn: parent
        radius: 14
        color: VoucherViewStyle.paper
        clip: true
        // Taps on the card stay on the card.
        MouseArea { anchors.fill: parent }

        Flickable {
            id: body
            objectName: "voucher-body"
            width: parent.width
            height: parent.height - bar.height
            contentWidth: width
            contentHeight: content.height + 14
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: content
                width: body.width
                VoucherMasthead { m: host.viewState.masthead }
                VoucherSummaryStrip { m: host.viewState.strip }
                VoucherReasonCallout {
                    visible: host.viewState.sections.hasReason === true
                    m: host.viewState.sections
                }
                VoucherPartySection {
                    visible: host.viewState.sections.partiesShown === true
                    m: host.viewState.sections
                }
                VoucherItemsSection {
                    visible: host.viewState.figureSections.hasItems
                    width: content.width
                    sections: host.viewState.figureSections
                }
                VoucherTaxSection {
                    visible: host.viewState.figureSections.hasTax
                    width: content.width
                    sections: host.viewState.figureSections
                }
                VoucherInfoBlockRow {
                    visible: (host.viewState.sections.infoBlocks || []).length > 0
                    m: host.viewState.sections
                }
                Repeater {
                    model: host.viewState.sections.proseBlocks || []
                    VoucherSection {
                        required property var modelData
                        VoucherNarrationBox {
                            label: modelData.label
                            text: modelData.text
                            maxWidth: parent.width
                        }
                    }
                }
                VoucherSection {
                    objectName: "voucher-narration"
                    visible: host.viewState.sections.hasNarration === true
                    title: "Narration"
                    VoucherNarrationBox {
                        text: host.viewState.sections.narration || ""
                        maxWidth: parent.width
                    }
                }
                VoucherAccountingSection {
                    visible: host.viewState.figureSections.hasAccounting
                    width: content.width
                    sections: host.viewState.figureSections
                }
                VoucherCaveat { note: host.viewState.sourceNote }
            }
        }

        // More below: a white fade over the bottom of the body, letting taps through.
        Rectangle {
            objectName: "voucher-scroll-fade"
            visible: host.viewState.fadeWanted(body.contentHeight - body.height, body.contentY)
            anchors.bottom: body.bottom
            width: body.width
            height: 28
            gradient: Gradient {
                GradientStop { position: 0; color: VoucherFrameStyle.fadeStart }
                GradientStop { position: 1; color: VoucherFrameStyle.fadeEnd }
            }
        }

        VoucherActionBar {
            id: bar
            anchors.bottom: parent.bottom
            width: parent.width
            viewState: host.viewState
            onCloseRequested: host.closeRequested()
        }
    }
}
