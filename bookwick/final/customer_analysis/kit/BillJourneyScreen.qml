pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.Stories
import Velmora.Final.CustomerKit

// One bill's journey as of a date: the bill, the balance remaining, what was added and settled, the payment
// timing, and the dated events with their vouchers. With dueJourneyOnly it is the bill's due-date journey.
//   bill (JSON text), selectedReference (JSON text), companyName, asOn, voucherOpener, rpc / call, dueJourneyOnly.
Rectangle {
    id: screen
    objectName: "billJourneyScreen"
    property alias screenState: viewState
    property var bill
    property var selectedReference
    property string companyName
    property string asOn
    property var voucherOpener
    property var rpc
    property var call
    property bool dueJourneyOnly: false
    readonly property var ctx: AppTypography.context
    readonly property real bodyWidth: Math.min(screen.width, 720) - 32
    readonly property real bodyX: (screen.width - bodyWidth) / 2
    color: AppColors.page

    BillJourneyScreenState { id: viewState; layoutWidth: screen.bodyWidth; textScale: AppTypography.scale }
    Component.onCompleted: viewState.open({ bill: bill, selectedReference: selectedReference, companyName: companyName,
                                            asOn: asOn, onVoucher: voucherOpener, rpc: rpc, call: call,
                                            dueJourneyOnly: dueJourneyOnly })
    Component.onDestruction: viewState.setShown(false)

    // The due-date journey of the bill itself fills the page.
    BoundLoader {
        anchors.fill: parent
        active: viewState.dueJourneyOnly
        sourceComponent: BillDueDateJourneyScreen {
            readonly property var p: viewState.dueJourney
            journey: p.journey
            companyName: p.companyName
            party: p.party
            reference: p.reference
            asOn: p.asOn
            amount: p.amount
            call: p.call
            voucherAction: p.voucherAction
        }
    }

    PageBar {
        look: QbLooks.bar
        id: bar
        visible: !viewState.dueJourneyOnly
        title: "Bill journey"
        titleName: "billJourneyTitle"
        actions: viewState.barActions
        onTriggered: information.open()
    }

    component Line: VText {
        width: parent ? parent.width : implicitWidth
        wrapMode: Text.Wrap
        font: AppTypography.reportBody(screen.ctx).font
        color: AppColors.reportSupport
    }
    // A label with its exact figure: on one line when there is room, else the figure under it at the right.
    component Fact: Item {
        id: fact
        property string label
        property string money
        property bool muted: false
        property bool supporting: true
        property string key
        width: parent ? parent.width : 0
        implicitHeight: viewState.factsInline ? Math.max(factLabel.implicitHeight, factMoney.implicitHeight) + 6
                                              : factLabel.implicitHeight + factMoney.implicitHeight + 6
        VText {
            id: factLabel
            objectName: "bill-journey-fact-label-" + fact.key
            y: 6
            width: viewState.factsInline ? parent.width - factMoney.width - 12 : parent.width
            text: fact.label
            wrapMode: Text.Wrap
            font: AppTypography.reportBody(screen.ctx).font
            color: fact.supporting ? AppColors.reportSupport : AppColors.ink
        }
        VText {
            id: factMoney
            objectName: "bill-journey-fact-money-" + fact.key
            x: parent.width - width
            y: viewState.factsInline ? 6 : factLabel.y + factLabel.implicitHeight
            // Measured apart from the wrapped layout: a width from its own implicit width loops once it wraps.
            width: Math.min(Math.ceil(moneyRuler.advanceWidth), parent.width)
            horizontalAlignment: Text.AlignRight
            text: viewState.breakMoney ? fact.money.replace(/,/g, ",\u200b") : fact.money
            wrapMode: Text.Wrap
            font: AppTypography.reportName(screen.ctx).font
            color: fact.muted ? AppColors.muted : AppColors.ink
        }
        TextMetrics { id: moneyRuler; font: factMoney.font; text: factMoney.text }
    }
    // The page's links: the report action's font in the accent, wrapping 8 from either edge, 6 above and below
    // in 44 at least, corners of 8 filled while the pointer rests on them; never wider than their parent.
    VButtonLook {
        id: linkLook
        font: AppTypography.reportAction(screen.ctx).font
        color: AppColors.accent
        fill: "transparent"
        hoverFill: AppColors.fill
        radius: 8
        padding: 8
        labelLeft: 8
        verticalPadding: 6
        minHeight: 44
        wrap: true
    }

    // The events are the list's rows, made only while in sight: the card around them is drawn by the head (its
    // top), each row (its sides) and the foot (its bottom).
    ListView {
        id: body
        objectName: "bill-journey-list"
        visible: !viewState.dueJourneyOnly
        anchors.fill: parent
        anchors.topMargin: bar.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        model: viewState.dueJourneyOnly ? null : viewState.events
        // The head grows as the page opens: until the user scrolls, the page stays at its top.
        property bool userScrolled: false
        onMovementStarted: userScrolled = true
        onOriginYChanged: if (!userScrolled) positionViewAtBeginning()
        ViewPart {
            id: bodyHead
            sourceComponent: Component {
                Item {
                    width: body.width
                    height: column.height
                    Column {
                        id: column
                        x: screen.bodyX
                        width: screen.bodyWidth
                        spacing: 8
                        topPadding: 16
                        VText {
                            width: parent.width
                            text: viewState.header.company || ""
                            wrapMode: Text.Wrap
                            font: AppTypography.reportBody(screen.ctx).font
                            color: AppColors.ink
                        }
                        VText {
                            width: parent.width
                            visible: text !== ""
                            text: viewState.header.customer || ""
                            wrapMode: Text.Wrap
                            font: AppTypography.reportName(screen.ctx).font
                            color: AppColors.ink
                        }
                        VText {
                            objectName: "bill-journey-bill-title"
                            width: parent.width
                            text: viewState.header.title || ""
                            wrapMode: Text.Wrap
                            font: AppTypography.reportTitle(screen.ctx).font
                            color: AppColors.ink
                        }
                        Line { objectName: "bill-journey-date-line"; text: viewState.header.dateLine || "" }
                        Line { visible: text !== ""; text: viewState.header.sourceNoun || "" }

                        Rectangle {
                            objectName: "bill-journey-selected"
                            visible: viewState.hasSelected
                            width: parent.width
                            height: visible ? selectedColumn.implicitHeight + 32 : 0
                            radius: 16
                            color: AppColors.card
                            border.color: AppColors.border
                            Column {
                                id: selectedColumn
                                x: 16; y: 16
                                width: parent.width - 32
                                spacing: 6
                                Line { text: "Selected bill reference" }
                                VText {
                                    width: parent.width
                                    text: viewState.selected.label || ""
                                    wrapMode: Text.Wrap
                                    font: AppTypography.reportName(screen.ctx).font
                                    color: AppColors.ink
                                }
                                Fact { key: "selected"; label: "Unpaid on this reference"; money: viewState.selected.money || "" }
                                Line { visible: text !== ""; text: viewState.selected.basis || "" }
                                Line { visible: text !== ""; text: viewState.selected.timing || "" }
                                VButton { role: VButton.Text; look: linkLook; maxWidth: parent ? parent.width : 300; Accessible.role: Accessible.Link; text: viewState.selected.link || ""; onTapped: viewState.openDueLink(-1) }
                                Line { text: "Full original bill and settlements below." }
                            }
                        }

                        Line { text: "Balance remaining" }
                        VText {
                            objectName: "bill-journey-hero"
                            width: parent.width
                            text: AppTypography.scale > 1.3 ? viewState.heroMoney.replace(/,/g, ",\u200b") : viewState.heroMoney
                            wrapMode: Text.Wrap
                            font: AppTypography.reportHero(screen.ctx, 27).font
                            color: AppColors.ink
                        }
                        Repeater {
                            model: viewState.facts
                            delegate: Fact {
                                required property var model
                                width: column.width
                                key: model.key
                                label: model.label
                                money: model.money
                            }
                        }

                        Line {
                            objectName: "bill-journey-by-reference"
                            visible: viewState.timing === BillJourneyScreenState.ByReference
                            text: "Payment timing is shown by bill reference above."
                        }
                        Rectangle {
                            id: statusCard
                            objectName: "bill-journey-due"
                            visible: viewState.timing === BillJourneyScreenState.Card
                            width: parent.width
                            height: visible ? statusColumn.implicitHeight + 28 : 0
                            radius: 12
                            color: statusHover.hovered ? AppColors.fill : AppColors.card
                            border.color: AppColors.border
                            activeFocusOnTab: true
                            Accessible.role: Accessible.Button
                            Accessible.name: viewState.status.text + ". See due-date journey"
                            Keys.onReturnPressed: viewState.openStatus()
                            Column {
                                id: statusColumn
                                x: 14; y: 14
                                width: parent.width - 28
                                spacing: 8
                                VText {
                                    objectName: "bill-journey-state"
                                    width: parent.width
                                    text: viewState.status.text || ""
                                    wrapMode: Text.Wrap
                                    font: AppTypography.reportAction(screen.ctx).font
                                    color: viewState.status.late ? AppColors.dangerInk : AppColors.ink
                                }
                                BillDueTrack {
                                    visible: viewState.status.track === true
                                    width: parent.width
                                    journey: viewState.status.journey
                                    asOn: screen.asOn
                                    lastPaymentDate: viewState.status.lastPayment
                                }
                                Flow {
                                    objectName: "bill-journey-dates"
                                    visible: viewState.status.track !== true
                                    width: parent.width
                                    spacing: 10
                                    layoutDirection: Qt.LeftToRight
                                    Repeater {
                                        model: viewState.status.asOnFirst
                                               ? [[viewState.status.asOnLabel, viewState.status.asOnText], ["→", ""], [viewState.status.dueLabel, viewState.status.dueText]]
                                               : [[viewState.status.dueLabel, viewState.status.dueText], ["→", ""], [viewState.status.asOnLabel, viewState.status.asOnText]]
                                        delegate: Column {
                                            id: asOnLineDelegate
                                            required property var modelData
                                            VText {
                                                text: asOnLineDelegate.modelData[0]
                                                font: asOnLineDelegate.modelData[1] === "" ? AppTypography.plain(screen.ctx, 20, 400, AppColors.muted).font : AppTypography.reportBody(screen.ctx).font
                                                color: asOnLineDelegate.modelData[1] === "" ? AppColors.muted : AppColors.reportSupport
                                            }
                                            VText {
                                                visible: asOnLineDelegate.modelData[1] !== ""
                                                text: asOnLineDelegate.modelData[1]
                                                font: AppTypography.reportExact(screen.ctx).font
                                                color: AppColors.ink
                                            }
                                        }
                                    }
                                }
                                Line { objectName: "bill-journey-basis"; visible: text !== ""; text: viewState.status.basis || "" }
                                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                                VText {
                                    text: "See due-date journey ›"
                                    font: AppTypography.reportAction(screen.ctx).font
                                    color: AppColors.accent
                                }
                            }
                            HoverHandler { id: statusHover }
                            VTapArea { onTapped: viewState.openStatus() }
                            VFocusRing {}
                        }
                        Repeater {
                            model: viewState.dueLinks
                            delegate: VButton {
                                role: VButton.Text
                                look: linkLook
                                maxWidth: parent ? parent.width : 300
                                Accessible.role: Accessible.Link
                                required property int index
                                required property var model
                                objectName: "bill-journey-due-link-" + index
                                text: model.text
                                onTapped: viewState.openDueLink(index)
                            }
                        }

                        // The card's top: its rounded corners and the section title.
                        Item {
                            objectName: "bill-journey-panel"
                            width: parent.width
                            height: panelTitle.implicitHeight + 20
                            clip: true
                            Rectangle {
                                width: parent.width
                                height: parent.height + 32
                                radius: 16
                                color: AppColors.card
                                border.color: AppColors.border
                            }
                            VText {
                                id: panelTitle
                                x: 16; y: 16
                                text: "Bill & settlements"
                                font: AppTypography.reportSection(screen.ctx).font
                                color: AppColors.ink
                            }
                        }
                    }
                }
            }
        }
        header: bodyHead.component
        delegate: Item {
            id: point
            required property int index
            required property string heading
            required property string label
            required property string money
            required property string note
            required property string leftText
            required property string voucherText
            required property string velmoraNote
            required property bool muted
            required property bool hasVoucher
            objectName: "bill-journey-event-" + index
            x: screen.bodyX
            width: screen.bodyWidth
            height: pointRow.implicitHeight + 4
            ListView.onPooled: point.visible = false
            ListView.onReused: point.visible = true
            Rectangle { anchors.fill: parent; color: AppColors.card }
            Rectangle { width: 1; height: parent.height; color: AppColors.border }
            Rectangle { x: parent.width - 1; width: 1; height: parent.height; color: AppColors.border }
            Row {
                id: pointRow
                x: 16
                width: parent.width - 32
                spacing: 10
                BillJourneyRail {
                    width: 18
                    height: pointColumn.implicitHeight + 12
                    border: AppColors.border
                    accent: AppColors.accent
                    muted: AppColors.muted
                    card: AppColors.card
                }
                Column {
                    id: pointColumn
                    width: pointRow.width - 28
                    spacing: 2
                    VText {
                        width: parent.width
                        text: point.heading
                        wrapMode: Text.Wrap
                        font: AppTypography.reportBody(screen.ctx).font
                        color: AppColors.ink
                    }
                    Fact { key: "event-" + point.index; label: point.label; money: point.money; muted: point.muted; supporting: false }
                    Line { objectName: "bill-journey-bounce-" + point.index; visible: point.note !== ""; text: point.note }
                    VText {
                        objectName: "bill-journey-left-" + point.index
                        visible: point.leftText !== ""
                        width: parent.width
                        horizontalAlignment: Text.AlignRight
                        text: point.leftText
                        font: AppTypography.reportBody(screen.ctx).font
                        color: AppColors.reportSupport
                    }
                    VButton {
                        role: VButton.Text
                        look: linkLook
                        maxWidth: parent ? parent.width : 300
                        Accessible.role: Accessible.Link
                        objectName: "bill-journey-voucher-" + point.index
                        visible: point.hasVoucher
                        text: point.voucherText
                        onTapped: viewState.openEventVoucher(point.index)
                    }
                    Line { visible: !point.hasVoucher; text: point.voucherText }
                    Line {
                        objectName: "bill-journey-velmora-" + point.index
                        visible: point.velmoraNote !== ""
                        text: point.velmoraNote
                        color: AppColors.muted
                    }
                }
            }
        }
        ViewPart {
            id: bodyFoot
            sourceComponent: Component {
                Item {
                    width: body.width
                    height: bodyFootRoot.height
                    Item {
                        id: bodyFootRoot
                        x: screen.bodyX
                        width: screen.bodyWidth
                        height: footColumn.implicitHeight + 16 + 32
                        // The card's bottom, its rounded corners under the last row.
                        Item {
                            width: parent.width
                            height: footColumn.implicitHeight + 16
                            clip: true
                            Rectangle {
                                y: -32
                                width: parent.width
                                height: parent.height + 32
                                radius: 16
                                color: AppColors.card
                                border.color: AppColors.border
                            }
                        }
                        Column {
                            id: footColumn
                            x: 16
                            width: parent.width - 32
                            spacing: 4
                                Line { objectName: "bill-journey-unavailable"; visible: viewState.noEvents; text: "Bill journey is unavailable." }
                                Row {
                                    width: parent.width
                                    spacing: 10
                                    BillJourneyRail {
                                        width: 18
                                        height: closingColumn.implicitHeight
                                        current: true
                                        last: true
                                        border: AppColors.border
                                        accent: AppColors.accent
                                        muted: AppColors.muted
                                        card: AppColors.card
                                    }
                                    Column {
                                        id: closingColumn
                                        width: parent.width - 28
                                        VText {
                                            width: parent.width
                                            text: viewState.closingHeading
                                            font: AppTypography.reportBody(screen.ctx).font
                                            color: AppColors.ink
                                        }
                                        Fact { key: "closing"; label: viewState.closingLabel; money: viewState.closingMoney; supporting: false }
                                    }
                                }
                        }
                    }
                }
            }
        }
        footer: bodyFoot.component
    }

    BottomSheet {
        id: information
        objectName: "bill-journey-sheet"
        // A busy bill's sheet holds lines for every event: they are made the first time it opens.
        property bool made: false
        onAboutToShow: made = true
        sheetColor: AppColors.card
        edgeColor: AppColors.border
        dragHandle: true
        contentItem: InformationBody {}
    }

    component InformationBody: Flickable {
        implicitHeight: screen.height * 0.8
        contentHeight: sheetColumn.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: sheetColumn
            x: 16; y: 16
            width: parent.width - 32
            spacing: 6
            InfoSheetHeader {
                title: VText {
                    text: "Bill details"
                    font: AppTypography.reportName(screen.ctx).font
                    color: AppColors.ink
                }
            }
            Repeater {
                model: information.made ? viewState.sheet : null
                delegate: BoundLoader {
                    id: sheetLine
                    required property int kind
                    required property string lineText
                    required property string money
                    width: sheetColumn.width
                    sourceComponent: kind === BillSheetLine.Fact ? sheetFact : sheetText
                    Component {
                        id: sheetFact
                        Fact { label: sheetLine.lineText; money: sheetLine.money; key: "sheet" }
                    }
                    Component {
                        id: sheetText
                        VText {
                            text: sheetLine.lineText
                            wrapMode: Text.Wrap
                            font: sheetLine.kind === BillSheetLine.Title ? AppTypography.plain(screen.ctx, 15, 600, AppColors.ink).font
                                                   : AppTypography.reportBody(screen.ctx).font
                            color: sheetLine.kind === BillSheetLine.Title ? AppColors.ink : AppColors.reportSupport
                        }
                    }
                }
            }
        }
    }
}
