pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Drilldown

// One voucher as one ledger sees it. Always light: every colour and style comes from the light palette.
Rectangle {
    id: screen
    objectName: "ledger-voucher-presentation"
    property alias screenState: viewState
    property var presentation: ({})
    readonly property var ctx: AppTypography.lightContext
    color: viewState.page
    onPresentationChanged: viewState.setPresentation(presentation)

    LedgerVoucherPresentationState { id: viewState; Component.onCompleted: setPresentation(screen.presentation) }

    Rectangle {
        id: bar
        width: parent.width
        height: 56
        color: viewState.card
        z: 1
        Item {
            id: back
            objectName: "presentationBack"
            width: 48
            height: 48
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            Accessible.role: Accessible.Button
            Accessible.name: "Back"
            OnbGlyph {
                anchors.centerIn: parent
                kind: "back"
                width: 22
                height: 22
                color: viewState.accent
            }
            TapHandler { onTapped: Navigator.pop() }
        }
        StyledText {
            role: "reportSection"
            context: screen.ctx
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 2 * back.width - 16)
            elide: Text.ElideRight
            text: "Voucher"
        }
    }

    Flickable {
        id: list
        objectName: "presentationList"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: body.height + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: body
            x: 16
            y: 16
            width: list.width - 32

            StyledText {
                objectName: "presentationDate"
                role: "reportBody"
                context: screen.ctx
                width: parent.width
                wrapMode: Text.Wrap
                text: viewState.dateText
            }
            Item { width: 1; height: 4 }
            StyledText {
                objectName: "presentationTitle"
                role: "reportTitle"
                context: screen.ctx
                width: parent.width
                wrapMode: Text.Wrap
                text: viewState.typeAndNumber
            }
            Item { width: 1; height: 18 }

            PresentationCard {
                objectName: "presentationPosting"
                state_: viewState
                Column {
                    width: parent.width
                    spacing: 6
                    StyledText {
                        objectName: "presentationPostedTo"
                        role: "reportBody"
                        context: screen.ctx
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: viewState.postedTo
                    }
                    QbExactAmount {
                        objectName: "presentationAmount"
                        width: parent.width
                        text: viewState.amountText
                        wrap: true
                        style: AppTypography.reportMetric(screen.ctx, undefined, 24)
                    }
                    StyledText {
                        objectName: "presentationSide"
                        role: "reportBody"
                        context: screen.ctx
                        width: parent.width
                        text: viewState.sideLine
                    }
                }
            }
            Item { width: 1; height: 18 }

            StyledText {
                role: "reportSection"
                context: screen.ctx
                text: "Voucher entries"
            }
            Item { width: 1; height: 12 }

            PresentationCard {
                objectName: "presentationEntries"
                state_: viewState
                padX: 8
                padY: 0
                Column {
                    width: parent.width
                    Repeater {
                        model: viewState.entries
                        delegate: Column {
                            id: entry
                            required property var model
                            width: parent.width
                            Rectangle {
                                objectName: "presentationDivider"
                                visible: !entry.model.first
                                width: parent.width
                                height: visible ? 1 : 0
                                color: viewState.border
                            }
                            Rectangle {
                                objectName: "presentationEntry"
                                readonly property bool selected: entry.model.selected
                                width: parent.width
                                height: pair.implicitHeight + 28
                                radius: 8
                                color: selected ? viewState.selectedRow : "transparent"
                                LedgerMovementPair {
                                    id: pair
                                    bound: true
                                    x: 8
                                    y: 14
                                    width: parent.width - 16
                                    lead: VText {
                                        readonly property var style: AppTypography.caption(screen.ctx, viewState.ink)
                                        text: entry.model.name
                                        wrapMode: Text.Wrap
                                        font.family: "Inter"
                                        font.pixelSize: 14 * AppTypography.scale
                                        font.weight: style.font.weight
                                        color: viewState.ink
                                    }
                                    figure: Item {
                                        implicitWidth: Math.max(amount.implicitWidth, side.implicitWidth)
                                        implicitHeight: amount.height + 2 + side.height
                                        QbExactAmount {
                                            id: amount
                                            objectName: "presentationEntryAmount"
                                            width: parent.width
                                            text: entry.model.amount
                                            align: pair.inline ? Text.AlignRight : Text.AlignLeft
                                            wrap: true
                                            style: AppTypography.reportMetric(screen.ctx)
                                        }
                                        VText {
                                            id: side
                                            readonly property var style: AppTypography.chartMeta(screen.ctx, false)
                                            y: amount.height + 2
                                            width: parent.width
                                            horizontalAlignment: pair.inline ? Text.AlignRight : Text.AlignLeft
                                            text: entry.model.side
                                            font.family: "Inter"
                                            font.pixelSize: 12 * AppTypography.scale
                                            font.weight: style.font.weight
                                            color: viewState.support
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
