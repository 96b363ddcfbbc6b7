pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.SalesBill

// The selling (or buying) range of one item between two days: per unit the rate card with the strip and the
// scatter, then its bill cards. The state words every card; this lays them out and keeps each card's
// expanded flag and shown count.
//   companyGuid, companyName, itemGuid, itemLabel, fromYmd, toYmd, lastTwelveMonths, purchases, call / api.
AnswerPage {
    id: screen
    objectName: "itemRateRangeScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string itemGuid
    property string itemLabel
    property string fromYmd
    property string toYmd
    property bool lastTwelveMonths: false
    property bool purchases: false
    property var call: undefined
    property var api: undefined
    title: viewState.title
    bodyName: "itemRateRangeBody"
    readonly property color familyColor: AppColors.base(viewState.family)

    ItemRateRangeScreenState { id: viewState }
    // A reply of many units makes thousands of items: the first unit is made with the reply and each further
    // one on a frame of its own after it (by a timer where nothing draws), so the reply's first frame comes at once.
    // A unit's bill cards below the view are made a step after the unit: with the next unit, or a step after
    // the last one.
    property int unitsMade: 1
    property int cardsMade: 0
    readonly property int unitCount: viewState.answer === ItemRateRangeScreenState.Available ? viewState.units.count : 0
    readonly property bool making: screen.cardsMade < screen.unitCount
    function step() {
        if (!screen.making) return
        screen.cardsMade = screen.unitsMade
        if (screen.unitsMade < screen.unitCount) screen.unitsMade += 1
    }
    Connections {
        target: viewState
        function onAnswerChanged() {
            if (viewState.answer !== ItemRateRangeScreenState.Available) {
                screen.unitsMade = 1
                screen.cardsMade = 0
            }
        }
    }
    Connections {
        target: screen.Window.window
        enabled: screen.making
        // The next step once the event loop turns after the frame: made within the swap, it would hold up
        // whatever else that turn draws or reads.
        function onFrameSwapped() { nextUnit.start() }
    }
    Timer {
        id: nextUnit
        interval: 0
        onTriggered: screen.step()
    }
    Timer {
        interval: 100
        repeat: true
        running: screen.making
        onTriggered: screen.step()
    }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, itemGuid: itemGuid,
                                            itemLabel: itemLabel, fromYmd: fromYmd, toYmd: toYmd,
                                            lastTwelveMonths: lastTwelveMonths, purchases: purchases, call: call, api: api })
    Component.onDestruction: viewState.setShown(false)

    AnswerLine { text: viewState.companyName; style: AppTypography.reportName(AppTypography.context) }
    AnswerLine { objectName: "itemRateRangeItem"; text: viewState.itemName; style: AppTypography.reportTitle(AppTypography.context) }
    FinalDateControl {
        objectName: "item-rate-range-date-control"
        width: parent.width
        rangeKey: "final-date-applied"
        showShortcuts: true
        selection: viewState.periodSelection
        onPeriodChosen: (period) => viewState.applyPeriod(period)
        Component.onCompleted: viewState.attachPeriodControl(controlState)
    }
    AnswerProgress { objectName: "itemRateRangeReading"; visible: viewState.answer === ItemRateRangeScreenState.Reading }
    AnswerNote {
        visible: viewState.answer === ItemRateRangeScreenState.Failed
        messageName: "item-rate-range-failed"
        buttonName: "item-rate-range-try-again"
        text: viewState.errorText
        retry: true
        onTapped: viewState.retry()
    }
    OnbCard {
        objectName: "itemRateRangeNone"
        visible: viewState.answer === ItemRateRangeScreenState.Zero
        width: parent.width
        Column {
            width: parent.width
            spacing: 8
            AnswerLine { text: viewState.noneKicker; style: AppTypography.reportKicker(AppTypography.context) }
            AnswerLine { objectName: "item-rate-range-none"; text: viewState.noneLine; style: AppTypography.reportName(AppTypography.context) }
            AnswerProgress { visible: viewState.lastReading }
            Item {
                visible: !viewState.lastReading
                width: parent.width
                height: lastText.implicitHeight
                AnswerLine { id: lastText; objectName: "item-rate-range-last"; width: parent.width - 24; text: viewState.lastLine }
                QbGlyph { visible: viewState.lastTappable; kind: "open"; width: 14; height: 14; anchors.right: parent.right }
                VTapArea { visible: viewState.lastTappable; enabled: viewState.lastTappable; Accessible.name: lastText.text; onTapped: viewState.openLast() }
            }
            Flow {
                width: parent.width
                spacing: 16
                OnbTextAction { objectName: "item-rate-range-last-fy"; visible: viewState.showLastFy; label: "See last FY"; onTapped: viewState.openQuick("lastfy") }
                OnbTextAction { objectName: "item-rate-range-last-12"; visible: viewState.showLastTwelve; label: "See last 12 full months"; onTapped: viewState.openQuick("c12") }
            }
        }
    }
    AnswerLine {
        objectName: "item-rate-range-reason"
        visible: viewState.answer === ItemRateRangeScreenState.Available && text !== ""
        text: viewState.reasonLine
    }
    Repeater {
        model: viewState.answer === ItemRateRangeScreenState.Available ? viewState.units : null
        delegate: Column {
            id: unit
            required property int index
            required property string key
            required property string heading
            required property bool hasRange
            required property string kicker
            required property string headline
            required property string sentence
            required property string latestLine
            required property bool showStrip
            required property string usualLine
            required property string lowText
            required property string averageText
            required property string highText
            required property bool hasChart
            required property var chart
            required property bool hasUnusual
            required property string unusualTitle
            required property string unusualCount
            required property string unusualFirst
            required property var unusualRows
            required property string highTitle
            required property string highRate
            required property var highRows
            required property string lowTitle
            required property string lowRate
            required property var lowRows
            required property var suppliers
            required property string suppliersCount
            required property var everyRows
            required property var every
            objectName: "item-rate-unit-" + key
            width: parent ? parent.width : 0
            BoundLoader {
                width: parent.width
                // Once the unit has its width: made before it, every text would be laid out at none, then again.
                active: unit.index < screen.unitsMade && unit.width > 0
                sourceComponent: Column {
                    id: made
                    width: unit.width
                    spacing: 10
                    // The first card not yet made, once the parts above it have their places (and the unit
                    // its own), if any of it is in view; then the next, as the column lays out again.
                    function makeInView() {
                        if (unit.y <= 0) return
                        // A card not made is not placed: its top is where the column would put it.
                        let top = 0
                        for (let i = 0; i < children.length; ++i) {
                            const c = children[i]
                            if (c.deferredCard && c.wanted && !c.active) {
                                if (unit.y + top < screen.shownBottom) c.now = true
                                return
                            }
                            if (c.visible) top = c.y + c.height + spacing
                        }
                    }
                    onPositioningComplete: makeInView()
                    Connections { target: unit; function onYChanged() { made.makeInView() } }
                    AnswerLine { objectName: "item-rate-unit-heading"; visible: unit.heading !== ""; text: unit.heading; style: AppTypography.reportSection(AppTypography.context) }
                    OnbCard {
                        objectName: "item-rate-range-card"
                        visible: unit.hasRange
                        width: parent.width
                        Column {
                            width: parent.width
                            spacing: 8
                            Rectangle { width: 42; height: 4; radius: 2; color: screen.familyColor }
                            AnswerLine { text: unit.kicker; style: AppTypography.reportKicker(AppTypography.context) }
                            AnswerLine { objectName: "item-rate-range-headline"; text: unit.headline; style: AppTypography.reportHero(AppTypography.context, QbKit.heroSize(screen.width)) }
                            AnswerLine { objectName: "item-rate-range-sentence"; text: unit.sentence }
                            AnswerLine { objectName: "item-rate-range-latest"; visible: text !== ""; text: unit.latestLine }
                            RateBandStrip {
                                visible: unit.showStrip
                                pageState: viewState
                                unitKey: unit.key
                                usualLine: unit.usualLine
                                lowText: unit.lowText
                                averageText: unit.averageText
                                highText: unit.highText
                                family: screen.familyColor
                            }
                            BoundLoader {
                                objectName: "item-rate-range-chart"
                                active: unit.hasChart
                                visible: active
                                width: parent.width
                                sourceComponent: RateScatter { source: unit.chart; pageState: viewState }
                            }
                        }
                    }
                    UnitCard {
                        wanted: unit.hasUnusual
                        unitIndex: unit.index
                        sourceComponent: BillsCard {
                            cardName: "item-rate-unusual"
                            title: unit.unusualTitle
                            trailingText: unit.unusualCount
                            firstLine: unit.unusualFirst
                            billRows: unit.unusualRows
                            showRate: true
                        }
                    }
                    UnitCard {
                        wanted: unit.hasRange
                        unitIndex: unit.index
                        sourceComponent: BillsCard { cardName: "item-rate-highest"; title: unit.highTitle; trailingText: unit.highRate; billRows: unit.highRows }
                    }
                    UnitCard {
                        wanted: unit.hasRange
                        unitIndex: unit.index
                        sourceComponent: BillsCard { cardName: "item-rate-lowest"; title: unit.lowTitle; trailingText: unit.lowRate; billRows: unit.lowRows }
                    }
                    UnitCard {
                        wanted: viewState.buying && unit.suppliers.length > 0
                        unitIndex: unit.index
                        sourceComponent: QbListCard {
                            id: suppliersCard
                            objectName: "item-rate-suppliers"
                            property bool expanded: false
                            title: "Who sold it to you"
                            trailing: AnswerLine { text: unit.suppliersCount; horizontalAlignment: Text.AlignRight }
                            Repeater {
                                model: suppliersCard.expanded ? unit.suppliers : unit.suppliers.slice(0, 5)
                                delegate: Item {
                                    id: cellDelegate
                                    required property var modelData
                                    width: parent ? parent.width : 0
                                    height: supplierText.height + 20
                                    Column {
                                        id: supplierText
                                        x: 16; y: 10
                                        width: parent.width - 32 - supplierAmount.width - 8
                                        AnswerLine { text: cellDelegate.modelData.name; style: AppTypography.reportName(AppTypography.context) }
                                        AnswerLine { text: cellDelegate.modelData.detail; style: AppTypography.caption(AppTypography.context) }
                                    }
                                    QbExactAmount { id: supplierAmount; anchors.right: parent.right; anchors.rightMargin: 16; y: 10; text: cellDelegate.modelData.amount }
                                }
                            }
                            footer: VButton {
                                role: VButton.Footer
                                width: parent ? parent.width : implicitWidth
                                font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
                                color: AppColors.accent
                                objectName: "item-rate-suppliers-all"
                                visible: viewState.allLabel(unit.suppliers.length, suppliersCard.expanded) !== ""
                                text: viewState.allLabel(unit.suppliers.length, suppliersCard.expanded)
                                onTapped: { suppliersCard.expanded = true }
                            }
                        }
                    }
                    UnitCard {
                        wanted: unit.everyRows.length > 0
                        unitIndex: unit.index
                        sourceComponent: QbListCard {
                            id: everyCard
                            objectName: "item-rate-every"
                            title: "Every bill by rate"
                            trailing: AnswerLine { text: String(unit.everyRows.length); horizontalAlignment: Text.AlignRight }
                            Repeater {
                                model: unit.every
                                delegate: BillLine {
                                    required property var model
                                    modelData: model.row
                                    showRate: true
                                }
                            }
                            footer: VButton {
                                role: VButton.Footer
                                width: parent ? parent.width : implicitWidth
                                font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
                                color: AppColors.accent
                                objectName: "item-rate-every-more"
                                visible: text !== ""
                                text: unit.every ? viewState.moreLabel(unit.everyRows.length, unit.every.count) : ""
                                onTapped: { viewState.showMore(unit.key) }
                            }
                        }
                    }
                }
            }
        }
    }
    QbListCard {
        objectName: "item-rate-notes"
        visible: viewState.answer === ItemRateRangeScreenState.Available && viewState.notes.count > 0
        width: parent.width
        title: "Debit notes on this item"
        trailing: AnswerLine { text: String(viewState.notes.count); horizontalAlignment: Text.AlignRight }
        Repeater {
            model: viewState.notes
            delegate: Item {
                id: cellDelegate2
                required property var model
                readonly property var modelData: model
                width: parent ? parent.width : 0
                height: noteText.height + 20
                Column {
                    id: noteText
                    x: 16; y: 10
                    width: parent.width - 32 - noteAmount.implicitWidth - 8
                    AnswerLine { text: cellDelegate2.modelData.party; style: AppTypography.reportName(AppTypography.context) }
                    AnswerLine { text: cellDelegate2.modelData.line; style: AppTypography.caption(AppTypography.context) }
                }
                AnswerLine { id: noteAmount; width: implicitWidth; anchors.right: parent.right; anchors.rightMargin: 16; y: 10; text: cellDelegate2.modelData.amount }
            }
        }
    }
    Repeater {
        model: viewState.answer === ItemRateRangeScreenState.Available ? viewState.leftOut : []
        delegate: AnswerLine {
            required property int index
            required property string modelData
            objectName: "item-rate-left-out-" + index
            text: modelData
            style: AppTypography.caption(AppTypography.context)
        }
    }
    QbListCard {
        objectName: "item-rate-kept-out"
        visible: viewState.answer === ItemRateRangeScreenState.Available && viewState.keptOut.count > 0
        width: parent.width
        title: "Kept out of these rates"
        Repeater {
            model: viewState.keptOut
            delegate: Item {
                id: cellDelegate3
                required property var model
                readonly property var modelData: model
                objectName: "item-rate-kept-out-" + modelData.key
                width: parent ? parent.width : 0
                height: keptText.height + 20
                Column {
                    id: keptText
                    x: 16; y: 10
                    width: parent.width - 56
                    AnswerLine { text: cellDelegate3.modelData.line; style: AppTypography.reportName(AppTypography.context) }
                    AnswerLine { text: cellDelegate3.modelData.reason; style: AppTypography.caption(AppTypography.context) }
                }
                QbGlyph { kind: "open"; width: 14; height: 14; anchors.right: parent.right; anchors.rightMargin: 14; anchors.verticalCenter: parent.verticalCenter }
                VTapArea { Accessible.name: cellDelegate3.modelData.line; onTapped: viewState.openBill(cellDelegate3.modelData.voucherGuid, cellDelegate3.modelData.date) }
            }
        }
        footer: AnswerLine {
            objectName: "item-rate-kept-out-all"
            visible: text !== ""
            x: 16
            width: parent ? parent.width - 32 : 0
            topPadding: 8; bottomPadding: 8
            text: viewState.keptOutAll
        }
    }
    AnswerLine {
        visible: viewState.answer === ItemRateRangeScreenState.Available && viewState.buying
        text: "Rate = item amount on the Purchase bill, after the line discount and before GST, ÷ quantity. Debit Notes are not counted, and a discount booked to a separate ledger is not taken off."
        style: AppTypography.caption(AppTypography.context)
    }

    // A card of a unit: made with its unit when any of it is in view (`now`, from the unit's column), else a
    // step later (screen.cardsMade). Not named Later: that name is the kit's singleton.
    component UnitCard: BoundLoader {
        readonly property bool deferredCard: true
        property bool wanted: true
        property int unitIndex: 0
        property bool now: false
        width: parent ? parent.width : 0
        active: wanted && (now || unitIndex < screen.cardsMade)
        visible: active
    }

    component BillsCard: QbListCard {
        id: card
        property string cardName
        property string trailingText
        property string firstLine: ""
        property var billRows: []
        property bool showRate: false
        property bool expanded: false
        objectName: cardName
        width: parent ? parent.width : 0
        trailing: AnswerLine { text: card.trailingText; horizontalAlignment: Text.AlignRight }
        header: AnswerLine { visible: card.firstLine !== ""; text: card.firstLine; style: AppTypography.caption(AppTypography.context) }
        Repeater {
            model: card.expanded ? card.billRows : card.billRows.slice(0, 5)
            delegate: BillLine {
                required property int index
                modelData: card.billRows[index]
                showRate: card.showRate
            }
        }
        footer: VButton {
            role: VButton.Footer
            width: parent ? parent.width : implicitWidth
            font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
            color: AppColors.accent
            objectName: card.cardName + "-all"
            visible: viewState.allLabel(card.billRows.length, card.expanded) !== ""
            text: viewState.allLabel(card.billRows.length, card.expanded)
            onTapped: { card.expanded = true }
        }
    }

    component BillLine: Item {
        id: line
        property var modelData: ({})
        property bool showRate: false
        objectName: "item-rate-bill-" + modelData.key
        width: parent ? parent.width : 0
        height: Math.max(left.height, right.height) + 20
        Column {
            id: left
            x: 16; y: 10
            width: parent.width - 32 - right.width - 8
            spacing: 2
            AnswerLine { text: line.modelData.party; style: AppTypography.reportName(AppTypography.context) }
            AnswerLine { text: line.modelData.numberLine; style: AppTypography.caption(AppTypography.context) }
            AnswerLine { visible: text !== ""; text: line.modelData.quantity; style: AppTypography.caption(AppTypography.context) }
            Repeater {
                model: line.modelData.debitNotes
                delegate: AnswerLine { required property string modelData; text: modelData; style: AppTypography.caption(AppTypography.context) }
            }
            AnswerLine { objectName: "item-rate-typed"; visible: text !== ""; text: line.modelData.typedLine; style: AppTypography.caption(AppTypography.context) }
            Rectangle {
                visible: line.modelData.ownBranch
                width: pill.implicitWidth + 12; height: pill.implicitHeight + 4; radius: height / 2
                color: AppColors.fill
                AnswerLine { id: pill; x: 6; y: 2; width: implicitWidth; text: "Own branch · not in highest or lowest"; style: AppTypography.caption(AppTypography.context) }
            }
        }
        Column {
            id: right
            y: 10
            anchors.right: parent.right; anchors.rightMargin: 16
            width: Math.min(parent.width * 0.45, Math.max(top.implicitWidth, bottom.implicitWidth))
            AnswerLine { id: top; horizontalAlignment: Text.AlignRight; text: line.modelData.rightTop; style: AppTypography.reportName(AppTypography.context) }
            AnswerLine { id: bottom; horizontalAlignment: Text.AlignRight; text: line.modelData.rightBottom; style: AppTypography.caption(AppTypography.context) }
        }
        VTapArea { Accessible.name: line.modelData.numberLine; onTapped: viewState.openBill(line.modelData.voucherGuid, line.modelData.date) }
    }
}
