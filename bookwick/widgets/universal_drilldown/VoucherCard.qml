pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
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
        height: Math.min(host.viewState.cardMaxHeight, body.contentHeight + bar.height)
        anchors.centerIn: parent
        radius: 14
        color: AppColors.voucherPaper
        clip: true
        // Taps on the card stay on the card.
        MouseArea { anchors.fill: parent }

        // One list from the masthead to the caveat: the item lines and the ledger entries are its rows, made
        // only as they come into sight; what stands above, between and below them is its header, its one
        // middle row and its footer.
        ListView {
            id: body
            objectName: "voucher-body"
            readonly property VoucherSectionsState fs: host.viewState.figureSections
            readonly property var itemsLay: fs.itemsLayout
            readonly property var ledgerLay: fs.accountingLayout
            width: parent.width
            // As tall as the tallest card allows, whatever the rows: the card's height follows the list's
            // content, so the list's must not follow the card's. While the content fits, the list takes no
            // presses, so a tap below a short card still reaches the area behind it.
            height: Math.max(0, host.viewState.cardMaxHeight - bar.height)
            interactive: contentHeight > height + 0.5
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            model: fs.cardRows
            // The list stays at its top, through the header's growing as the layout arrives, until the reader
            // moves it.
            property bool keepTop: true
            onMovementStarted: keepTop = false
            // No current row: a list keeps its current row made even far out of sight, and makes the first
            // row current again whenever its rows are replaced.
            currentIndex: -1
            onCurrentIndexChanged: if (currentIndex !== -1) currentIndex = -1

            // The first frame makes only what it shows: what starts below the fold on it (the middle row's
            // sections under the items' total, the footer) is made just after that frame. Until the list
            // has laid itself out, positions are not yet known, so nothing held back is made.
            property bool laidOut: false
            property bool holdBelowFold: true
            function belowFold(y) { return y >= body.contentY + body.height }
            function release() { body.holdBelowFold = false }
            Component.onCompleted: laidOut = true
            Connections {
                target: body.holdBelowFold ? body.Window.window : null
                function onAfterAnimating() { Later.call(body.release) }
            }

            ViewPart {
                id: listHead
                sourceComponent: Component {
                    Column {
                        width: body.width
                        onHeightChanged: if (body.keepTop) Later.call(body.positionViewAtBeginning)
                        VoucherMasthead { m: host.viewState.masthead }
                        VoucherSummaryStrip { m: host.viewState.strip }
                        // Sections a voucher may not have are made only when it has them.
                        BoundLoader {
                            width: body.width
                            active: host.viewState.sections.hasReason === true
                            sourceComponent: VoucherReasonCallout { m: host.viewState.sections }
                        }
                        VoucherPartySection {
                            visible: host.viewState.sections.partiesShown === true
                            m: host.viewState.sections
                        }
                        VoucherItemsHead {
                            visible: body.fs.hasItems
                            width: body.width
                            sections: body.fs
                            lay: body.itemsLay
                        }
                    }
                }
            }
            header: listHead.component

            // Each row made straight from its kind, with no Loader around it.
            delegate: DelegateChooser {
                role: "kind"
                DelegateChoice {
                    roleValue: "item"
                    VoucherItemRow {
                        id: itemRowDelegate
                        required property var model
                        width: body.width
                        row: itemRowDelegate.model.line
                        rowIndex: itemRowDelegate.model.rowIndex
                        lay: body.itemsLay
                    }
                }
                DelegateChoice {
                    roleValue: "ledger"
                    VoucherLedgerRow {
                        id: ledgerRowDelegate
                        required property var model
                        width: body.width
                        row: ledgerRowDelegate.model.line
                        rowIndex: ledgerRowDelegate.model.rowIndex
                        lay: body.ledgerLay
                    }
                }
                DelegateChoice {
                    roleValue: "middle"
                    delegate: middle
                }
            }

            ViewPart {
                id: listFoot
                sourceComponent: Component {
                    Item {
                        id: foot
                        // Its place in the list is its part's: this item stands at the top of the part.
                        width: body.width
                        height: footLoader.height
                        BoundLoader {
                            id: footLoader
                            width: body.width
                            active: !body.holdBelowFold || body.laidOut && !body.belowFold((foot.parent ? foot.parent.y : 0) + foot.y)
                            sourceComponent: Column {
                                VoucherAccountingFoot {
                                    visible: body.fs.hasAccounting
                                    width: body.width
                                    sections: body.fs
                                    lay: body.ledgerLay
                                }
                                VoucherCaveat { note: host.viewState.sourceNote }
                                Item { width: 1; height: 14 }
                            }
                        }
                    }
                }
            }
            footer: listFoot.component
        }

        // Between the item lines and the ledger entries.
        Component {
            id: middle
            Column {
                id: mid
                width: body.width
                VoucherItemsFoot {
                    visible: body.fs.hasItems
                    width: body.width
                    sections: body.fs
                    lay: body.itemsLay
                }
                // Below the fold on the first frame, the rest waits for just after it, a viewport tall
                // meanwhile, so the rows under it are not made either.
                Item {
                    id: rest
                    width: body.width
                    height: restLoader.item ? restLoader.height : body.height
                    BoundLoader {
                        id: restLoader
                        width: body.width
                        active: !body.holdBelowFold || body.laidOut && !body.belowFold(mid.y + rest.y)
                        sourceComponent: Column {
                            VoucherTaxSection {
                                visible: body.fs.hasTax
                                width: body.width
                                sections: body.fs
                            }
                            BoundLoader {
                                width: body.width
                                active: (host.viewState.sections.infoBlocks || []).length > 0
                                sourceComponent: VoucherInfoBlockRow { m: host.viewState.sections }
                            }
                            Repeater {
                                model: host.viewState.sections.proseBlocks || []
                                VoucherSection {
                                    id: proseSection
                                    required property var modelData
                                    VoucherNarrationBox {
                                        label: proseSection.modelData.label
                                        text: proseSection.modelData.text
                                        maxWidth: parent.width
                                    }
                                }
                            }
                            BoundLoader {
                                width: body.width
                                active: host.viewState.sections.hasNarration === true
                                sourceComponent: VoucherSection {
                                    objectName: "voucher-narration"
                                    title: "Narration"
                                    VoucherNarrationBox {
                                        text: host.viewState.sections.narration || ""
                                        maxWidth: parent.width
                                    }
                                }
                            }
                            VoucherAccountingHead {
                                visible: body.fs.hasAccounting
                                width: body.width
                                sections: body.fs
                                lay: body.ledgerLay
                            }
                        }
                    }
                }
            }
        }

        // More below: a white fade over the bottom of the body, letting taps through.
        Rectangle {
            objectName: "voucher-scroll-fade"
            visible: host.viewState.fadeWanted(body.originY + body.contentHeight - body.height, body.contentY)
            anchors.bottom: body.bottom
            width: body.width
            height: 28
            gradient: Gradient {
                GradientStop { position: 0; color: AppColors.voucherPaperClear }
                GradientStop { position: 1; color: AppColors.voucherPaper }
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
