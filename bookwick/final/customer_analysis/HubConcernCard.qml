pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.CustomerKit
import Velmora.Final.CustomerAnalysis

// One finding of the deck as its concern card: the card its state chose, drawn from the face the state worked
// out (texts, figures and fills); taps go back to the state.
//   card: a HubCardState; page: the analysis page (S6's card reads and re-reads its report there); position:
//   the deck position S6's card shows. about(paragraphs): the finding's information sheet.
Item {
    id: root
    property var card: null
    property var page: null
    property string position: ""
    signal about(var paragraphs)
    readonly property var f: card ? card.face : ({})
    readonly property int kind: card ? card.kind : HubCardState.Generic
    readonly property real textScale: AppTypography.scale
    readonly property color green: AppColors.base(OnbKit.Income)
    readonly property color red: AppColors.base(OnbKit.Expense)
    width: parent ? parent.width : 0
    implicitHeight: loader.item ? loader.item.implicitHeight : 0
    height: implicitHeight
    // The card goes while the file's ids still hold: its bindings must not run again on a half-destroyed file.
    Component.onDestruction: loader.active = false

    // Not sized by the loader: each card sets its own width and insets.
    BoundLoader {
        id: loader
        sourceComponent: {
            switch (root.kind) {
            case HubCardState.Sales: return salesCard
            case HubCardState.Trend: return trendCard
            case HubCardState.Rhythm: return rhythmCard
            case HubCardState.ItemGraph: return itemCard
            case HubCardState.Share: return shareCard
            case HubCardState.Rankings: return rankingsCard
            case HubCardState.Movement: return movementCard
            case HubCardState.Orders: return ordersCard
            case HubCardState.Overdue: return overdueCard
            case HubCardState.Concentration: return concentrationCard
            case HubCardState.Ageing: return ageingCard
            case HubCardState.PaymentSpeed: return speedCard
            case HubCardState.TradedMargin: return marginCard
            case HubCardState.CreditNotes: return creditNoteCard
            default: return genericCard
            }
        }
    }

    component Gap: Item { property real size: 12; width: 1; height: size }
    component Line: StyledText {
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
        visible: text !== ""
    }
    component Divider: Rectangle { width: parent ? parent.width : 0; height: 1; color: AppColors.border }
    component Bar: Item {
        id: bar
        property real fill: 0
        property real from: 0
        property color colour: root.green
        property color track: AppColors.track
        property real barHeight: 8
        property real barRadius: 4
        width: parent ? parent.width : 0
        height: barHeight
        Rectangle { anchors.fill: parent; radius: bar.barRadius; color: bar.track }
        Rectangle {
            x: bar.from * bar.width
            width: Math.max(0, (bar.fill - bar.from) * bar.width)
            height: bar.height
            radius: bar.barRadius
            color: bar.colour
            visible: width > 0
        }
    }
    component Title: Item {
        id: tl
        property string text
        property string about
        property string role: "reportBody"
        width: parent ? parent.width : 0
        height: Math.max(tlText.implicitHeight, 44)
        StyledText {
            id: tlText
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 52
            role: tl.role
            wrapMode: Text.Wrap
            text: tl.text
        }
        Item {
            objectName: "hub-card-about"
            anchors.right: parent.right
            width: 44; height: 44
            Accessible.role: Accessible.Button
            Accessible.name: "About " + tl.about
            QbGlyph { kind: "info"; color: AppColors.accent; width: 16; height: 16; anchors.centerIn: parent }
            VTapArea { Accessible.name: "About " + tl.about; onTapped: root.about(root.card.about(tl.about)) }
            VToolTip { text: "About " + tl.about }
        }
    }
    component Pad: Column {
        x: 16
        width: root.width - 32
        topPadding: 16
        bottomPadding: 16
    }

    Component {
        id: creditNoteCard
        CreditNoteSwipe {
            width: root.width
            page: root.page
            fullReport: false
            deckHeader: true
            position: root.position
        }
    }

    Component {
        id: genericCard
        Pad {
            objectName: "hub-card-generic"
            Title { text: root.f.title || ""; about: root.f.about || "" }
            Gap {}
            Line { visible: root.f.headlineShown === true && text !== ""; role: "reportSection"; text: root.f.headline || "" }
            Gap { visible: root.f.headlineShown === true }
            Column {
                visible: !!root.f.metric && root.f.metric.shown === true
                width: parent.width
                Line { visible: !!root.f.metric && root.f.metric.shown === true && root.f.metric.labelShown === true; role: "reportBody"; text: root.f.metric ? root.f.metric.label : "" }
                Line { objectName: "hub-card-metric"; role: "reportHero"; text: root.f.metric ? root.f.metric.figure : "" }
            }
            Repeater {
                model: root.f.itemRows || []
                delegate: Column {
                    id: itemRowDelegate
                    required property var modelData
                    width: parent ? parent.width : 0
                    bottomPadding: 18
                    Line { role: "rowName"; size: 15; text: itemRowDelegate.modelData.name }
                    Gap {}
                    Line { role: "reportMetric"; text: itemRowDelegate.modelData.figure }
                    Line { visible: itemRowDelegate.modelData.captionShown; role: "caption"; size: 14; text: itemRowDelegate.modelData.caption }
                }
            }
            Gap { size: 18 }
            Line { role: "reportBody"; text: root.f.caption || "" }
            Line { role: "reportBody"; text: root.f.basis || "" }
            Line { role: "reportBody"; text: root.f.notice || "" }
            Line { objectName: "hub-card-unavailable"; role: "reportBody"; text: root.f.unavailable || "" }
            Gap { visible: root.f.chartShown === true }
            AnalysisChart { visible: root.f.chartShown === true; width: parent.width; chart: root.card ? root.card.chart : null }
        }
    }

    Component {
        id: salesCard
        Pad {
            objectName: "hub-card-sales"
            Title { text: root.f.title || ""; about: root.f.about || ""; role: "reportTitle" }
            Gap {}
            Column {
                visible: !!root.f.tile && root.f.tile.shown === true
                width: parent.width
                Line { role: "reportBody"; text: root.f.tile ? root.f.tile.label : "" }
                Line { role: "reportHero"; text: root.f.tile ? root.f.tile.figure : "" }
            }
            Line { role: "reportBody"; text: root.f.basis || "" }
            Line { role: "reportBody"; text: root.f.caption || "" }
            Line { role: "reportBody"; text: root.f.notice || "" }
            Gap { size: 18 }
            Row {
                id: salesBars
                visible: root.f.figureKind === HubCardFigure.Bars
                width: parent.width
                Repeater {
                    model: root.f.figureKind === HubCardFigure.Bars ? root.f.bars : []
                    delegate: Item {
                        id: col
                        required property var modelData
                        objectName: modelData.key
                        width: salesBars.width / Math.max(1, root.f.bars.length)
                        height: colColumn.implicitHeight
                        Column {
                            id: colColumn
                            x: 12; width: parent.width - 24
                            Line { role: "reportMetric"; horizontalAlignment: Text.AlignHCenter; text: col.modelData.figure }
                            Gap {}
                            Item {
                                width: parent.width; height: 112
                                Rectangle {
                                    objectName: "sales-bar"
                                    anchors.bottom: parent.bottom
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    width: parent.width * 0.65
                                    height: 112 * col.modelData.ratio
                                    radius: 4
                                    color: root.green
                                }
                            }
                            Gap {}
                            Line { role: "chartMeta"; size: 12; horizontalAlignment: Text.AlignHCenter; text: col.modelData.label }
                        }
                        VTapArea { Accessible.name: col.modelData.label + " " + col.modelData.figure; onTapped: root.card.open(col.modelData.drill) }
                    }
                }
            }
            AnalysisChart { visible: root.f.figureKind === HubCardFigure.Chart; width: parent.width; chart: root.card ? root.card.chart : null }
            Flow {
                visible: root.f.figureKind === HubCardFigure.Tiles
                width: parent.width
                spacing: 18
                Repeater {
                    model: root.f.figureKind === HubCardFigure.Tiles ? root.f.tiles : []
                    delegate: Column {
                        id: tileDelegate
                        required property var modelData
                        StyledText { role: "reportBody"; text: tileDelegate.modelData.label }
                        StyledText { role: "reportMetric"; text: tileDelegate.modelData.figure }
                    }
                }
            }
            Line { role: "reportBody"; text: root.f.unavailable || "" }
        }
    }

    Component {
        id: trendCard
        Pad {
            objectName: "hub-card-trend"
            Title { text: root.f.title || ""; about: root.f.about || ""; role: "reportTitle" }
            Gap {}
            Line { role: "reportBody"; text: root.f.period || "" }
            Line { role: "reportBody"; text: root.f.basis || "" }
            Gap { size: 18 }
            AnalysisChart { width: parent.width; chart: root.card ? root.card.chart : null }
        }
    }

    Component {
        id: rhythmCard
        BuyingRhythmPanel { width: root.width; rhythm: root.card ? root.card.rhythm : null }
    }

    Component {
        id: itemCard
        Pad {
            id: itemsPad
            objectName: "hub-card-items"
            readonly property bool large: root.f.large === true
            Title { text: root.f.title || ""; about: root.f.about || "" }
            Line { role: "reportSection"; text: root.f.sentence || "" }
            Line { role: "reportBody"; text: root.f.name || "" }
            Gap {}
            Repeater {
                model: root.f.rows || []
                delegate: Column {
                    id: ir
                    required property var modelData
                    objectName: modelData.key
                    width: parent ? parent.width : 0
                    bottomPadding: 12
                    Item {
                        width: parent.width
                        height: itemsPad.large ? irName.implicitHeight + irFig.implicitHeight : Math.max(irName.implicitHeight, irFig.implicitHeight)
                        StyledText { id: irName; width: itemsPad.large ? parent.width : parent.width - irFig.implicitWidth - 12; role: "rowName"; wrapMode: Text.Wrap; text: ir.modelData.name }
                        StyledText { id: irFig; anchors.right: itemsPad.large ? undefined : parent.right; y: itemsPad.large ? irName.implicitHeight : 0; role: "reportMetric"; text: ir.modelData.figure }
                    }
                    Gap { size: 6 }
                    Row {
                        width: parent.width
                        spacing: 0
                        Item {
                            width: (parent.width - 2) / 2; height: 8
                            Rectangle { anchors.fill: parent; radius: 4; color: AppColors.track }
                            Rectangle { objectName: "item-left"; anchors.right: parent.right; width: parent.width * ir.modelData.left; height: 8; radius: 4; color: root.red; visible: width > 0 }
                        }
                        Rectangle { width: 2; height: 14; y: -3; color: AppColors.muted }
                        Item {
                            width: (parent.width - 2) / 2; height: 8
                            Rectangle { anchors.fill: parent; radius: 4; color: AppColors.track }
                            Rectangle { objectName: "item-right"; width: parent.width * ir.modelData.right; height: 8; radius: 4; color: root.green; visible: width > 0 }
                        }
                    }
                }
            }
            Repeater {
                model: root.f.bars || []
                delegate: Item {
                    id: pb
                    required property var modelData
                    readonly property bool large: root.f.large === true
                    width: parent ? parent.width : 0
                    height: large ? pbLabel.implicitHeight + 5 + 8 + 12 : Math.max(pbLabel.implicitHeight, 8) + 12
                    StyledText { id: pbLabel; width: pb.large ? parent.width - pbValue.implicitWidth - 12 : 58; role: "reportBody"; text: pb.modelData.label }
                    StyledText { id: pbValue; anchors.right: parent.right; width: pb.large ? implicitWidth : 76; horizontalAlignment: Text.AlignRight; role: "reportMetric"; text: pb.modelData.figure }
                    Bar {
                        x: pb.large ? 0 : 58
                        y: pb.large ? pbLabel.implicitHeight + 5 : (pbLabel.implicitHeight - 8) / 2
                        width: pb.large ? pb.width : pb.width - 58 - 12 - 76
                        fill: pb.modelData.fill
                        colour: root.f.income ? root.green : root.red
                    }
                }
            }
            Line { role: "reportChart"; text: root.f.evidence || "" }
            Line { role: "reportBody"; text: root.f.caption || "" }
            Line { role: "reportBody"; text: root.f.basis || "" }
        }
    }

    Component {
        id: shareCard
        Pad {
            objectName: "hub-card-share"
            spacing: 0
            Line { role: "reportBody"; text: "Is this customer’s share of our Sales growing or shrinking?" }
            Line { role: "reportTitle"; text: root.f.headline || "" }
            Line { role: "reportBody"; text: root.f.basis || "" }
            Gap {}
            Repeater {
                model: root.f.bars || []
                delegate: Column {
                    id: sb
                    required property var modelData
                    objectName: modelData.key
                    width: parent ? parent.width : 0
                    bottomPadding: 18
                    Item {
                        width: parent.width
                        height: Math.max(sbLabel.implicitHeight, sbShare.implicitHeight)
                        StyledText { id: sbLabel; width: parent.width - sbShare.implicitWidth - 12; role: "reportBody"; wrapMode: Text.Wrap; text: sb.modelData.label }
                        StyledText { id: sbShare; anchors.right: parent.right; role: "reportMetric"; text: sb.modelData.share }
                    }
                    Gap {}
                    Item {
                        width: parent.width; height: 12
                        Bar { barHeight: 12; from: sb.modelData.start; fill: sb.modelData.end; colour: sb.modelData.current ? root.green : AppColors.greenBarQuiet }
                        Rectangle { x: sb.modelData.zero * parent.width; width: 1; height: 12; color: AppColors.muted }
                    }
                }
            }
            Line { role: "reportChart"; text: root.f.scale || "" }
            Line { role: "caption"; text: root.f.priorNote || "" }
            Line { role: "caption"; text: root.f.currentNote || "" }
            Line { role: "reportBody"; text: root.f.closing || "" }
        }
    }

    Component {
        id: rankingsCard
        Pad {
            id: rankingsPad
            objectName: "hub-card-rankings"
            readonly property real gap: root.f.dense ? 12 : 18
            Line { role: "reportBody"; text: "Where does this customer rank?" }
            Line { role: "reportTitle"; text: root.f.headline || "" }
            Repeater {
                model: root.f.measures || []
                delegate: Column {
                    id: rm
                    required property var modelData
                    objectName: modelData.key
                    width: parent ? parent.width : 0
                    Gap { size: rankingsPad.gap }
                    Divider {}
                    Gap { size: rankingsPad.gap }
                    Item {
                        width: parent.width
                        height: root.f.stacked ? rmLabel.implicitHeight + 12 + rmPlace.implicitHeight : Math.max(rmLabel.implicitHeight, rmPlace.implicitHeight)
                        StyledText { id: rmLabel; width: root.f.stacked ? parent.width : parent.width - rmPlace.implicitWidth - 18; role: "title"; size: 16; weight: Font.DemiBold; wrapMode: Text.Wrap; text: rm.modelData.label }
                        StyledText {
                            id: rmPlace
                            anchors.right: parent.right
                            y: root.f.stacked ? rmLabel.implicitHeight + 12 : 0
                            role: rm.modelData.hero ? "hero" : "title"
                            size: rm.modelData.hero ? 34 : 18
                            tint: AppColors.accent
                            weight: Font.Bold
                            text: rm.modelData.place
                        }
                    }
                    Gap { size: root.f.dense ? 6 : 18 }
                    Line { role: rm.modelData.hero ? "reportHero" : "reportMetric"; text: rm.modelData.figure }
                    Line { role: "reportExact"; text: rm.modelData.exact }
                    Gap { size: root.f.dense ? 6 : 12 }
                    Line { role: "caption"; text: rm.modelData.basis }
                    Line { visible: rm.modelData.partial; role: "caption"; text: "Some open bills cannot be assessed." }
                }
            }
        }
    }

    Component {
        id: movementCard
        Pad {
            objectName: "hub-card-movement"
            Line { role: "reportBody"; text: "What drove the Sales change?" }
            Line { role: "reportSection"; text: root.f.movement || "" }
            Line { role: "reportHero"; text: root.f.figure || "" }
            Line { role: "reportBody"; text: root.f.comparison || "" }
            Line { role: "reportBody"; text: root.f.basis || "" }
            Line { role: "reportBody"; text: root.f.headline || "" }
            Repeater {
                model: root.f.causes || []
                delegate: Item {
                  id: causeItem
                  required property var modelData
                  objectName: modelData.key
                  width: parent ? parent.width : 0
                  height: cause.implicitHeight
                  VTapArea { Accessible.name: causeItem.modelData.title; onTapped: root.card.open(causeItem.modelData.drill) }
                  Column {
                    id: cause
                    readonly property var modelData: causeItem.modelData
                    width: parent.width
                    topPadding: 18
                    Line { role: "title"; size: 16; weight: Font.DemiBold; text: cause.modelData.title }
                    Line { role: "caption"; text: cause.modelData.name }
                    Gap {}
                    Repeater {
                        model: cause.modelData.points
                        delegate: Column {
                            id: cp
                            required property var modelData
                            width: cause.width
                            bottomPadding: 12
                            Item {
                                width: parent.width
                                height: Math.max(cpLabel.implicitHeight, cpValue.implicitHeight)
                                StyledText { id: cpLabel; width: parent.width - cpValue.implicitWidth - 12; role: "chartMeta"; size: 12; wrapMode: Text.Wrap; text: cp.modelData.label }
                                StyledText { id: cpValue; anchors.right: parent.right; role: "metric"; size: 15; weight: Font.Bold; text: cp.modelData.value }
                            }
                            Gap { size: 4 }
                            Bar { barHeight: 10; from: cp.modelData.start; fill: cp.modelData.end }
                        }
                    }
                    Repeater {
                        model: cause.modelData.notes
                        delegate: Flow {
                            id: noteDelegate
                            required property var modelData
                            width: cause.width
                            spacing: 12
                            StyledText { role: "caption"; text: noteDelegate.modelData.label }
                            StyledText { role: "reportBody"; weight: Font.Medium; text: noteDelegate.modelData.value }
                        }
                    }
                    Line { role: "chartMeta"; size: 12; text: cause.modelData.quantityNote }
                    Item {
                        width: parent.width
                        height: Math.max(effLabel.implicitHeight, effValue.implicitHeight) + 8
                        StyledText { id: effLabel; y: 8; role: "title"; size: 15; weight: Font.DemiBold; tint: AppColors.accent; text: "Effect on Sales →" }
                        StyledText { id: effValue; y: 8; anchors.right: parent.right; role: "metric"; text: cause.modelData.effect }
                    }
                  }
                }
            }
        }
    }

    Component {
        id: ordersCard
        Pad {
            objectName: "hub-card-orders"
            Line { role: "reportBody"; text: "RECENT SALES ORDERS" }
            Line { role: "reportSection"; text: "What is still to be supplied to this customer?" }
            Line { role: "reportHero"; text: root.f.figure || "" }
            Line { objectName: "orders-counts"; role: "reportBody"; text: root.f.counts || "" }
            Line { role: "reportBody"; text: root.f.window || "" }
            Line { role: "reportBody"; text: "Order value, not booked Sales" }
            Column {
                visible: root.f.checking === true
                width: parent.width
                topPadding: 12
                spacing: 6
                Line { role: "reportName"; text: "Due date needs checking" }
                Line { role: "reportBody"; text: "Tally’s due date is missing or not after the order date. Do not call this overdue until the promised date is confirmed." }
                Divider {}
            }
            Gap {}
            Line { role: "reportSection"; text: "Items still to supply" }
            Repeater {
                model: root.f.items || []
                delegate: Column {
                    id: oi
                    required property var modelData
                    objectName: modelData.key
                    width: parent ? parent.width : 0
                    topPadding: 12
                    Item {
                        width: parent.width
                        height: Math.max(oiName.implicitHeight, oiValue.implicitHeight)
                        StyledText { id: oiName; width: parent.width - oiValue.implicitWidth - 12; role: "rowName"; size: 15; wrapMode: Text.Wrap; text: oi.modelData.name }
                        StyledText { id: oiValue; anchors.right: parent.right; role: "metric"; text: oi.modelData.value }
                    }
                    Line { role: "caption"; text: oi.modelData.caption }
                    Gap { size: 4 }
                    Bar { track: AppColors.border; fill: oi.modelData.fill }
                }
            }
            Line { objectName: "orders-more"; role: "reportBody"; text: root.f.more || "" }
        }
    }

    Component {
        id: overdueCard
        Pad {
            objectName: "hub-card-overdue"
            Line { role: "reportBody"; text: "Overdue position" }
            Gap {}
            Line { objectName: "velmora-overdue-verdict"; role: "reportTitle"; text: root.f.verdict || "" }
            Gap { visible: root.f.verdictUnavailable === true }
            Line { visible: root.f.verdictUnavailable === true && text !== ""; role: "reportBody"; text: root.f.reason || "" }
            Column {
                visible: root.f.verdictUnavailable !== true
                width: parent.width
                topPadding: 18
                Line { visible: root.f.earlierMissing === true; role: "reportBody"; text: "Earlier history unavailable" }
                Repeater {
                    model: root.f.bars || []
                    delegate: Column {
                        id: ob
                        required property var modelData
                        objectName: modelData.key
                        width: parent ? parent.width : 0
                        bottomPadding: 12
                        Item {
                            width: parent.width
                            height: Math.max(obLabel.implicitHeight, obFig.implicitHeight)
                            StyledText { id: obLabel; width: parent.width - obFig.implicitWidth - 12; role: "chartMeta"; wrapMode: Text.Wrap; text: ob.modelData.label }
                            StyledText { id: obFig; anchors.right: parent.right; role: "reportMetric"; text: ob.modelData.figure }
                        }
                        Gap {}
                        Bar { visible: ob.modelData.barShown; fill: ob.modelData.fill; colour: ob.modelData.colour }
                    }
                }
                Line { role: "reportBody"; text: root.f.partialReason || "" }
                Column {
                    visible: root.f.exposureShown === true
                    width: parent.width
                    Gap { size: 18 }
                    Divider {}
                    Gap { size: 18 }
                    Line { role: "reportBody"; text: root.f.exposureHeading || "" }
                    Gap {}
                    Flow {
                        width: parent.width
                        spacing: 12
                        StyledText { role: "reportName"; text: root.f.exposureEarlier || "" }
                        StyledText { role: "reportBody"; text: "→" }
                        StyledText { role: "reportName"; text: root.f.exposureLatest || "" }
                    }
                }
            }
        }
    }

    Component {
        id: concentrationCard
        Pad {
            objectName: "hub-card-concentration"
            Line { role: "reportBody"; text: "Customer concentration" }
            Repeater {
                model: root.f.shares || []
                delegate: Column {
                    id: sh
                    required property var modelData
                    objectName: modelData.key
                    width: parent ? parent.width : 0
                    Gap { size: 18 }
                    Divider { visible: sh.modelData.key === "velmora-concentration-outstanding" }
                    Gap { size: 18; visible: sh.modelData.key === "velmora-concentration-outstanding" }
                    Flow {
                        width: parent.width
                        spacing: 12
                        StyledText { role: "reportSection"; text: sh.modelData.title }
                        StyledText { role: "reportTitle"; text: sh.modelData.share }
                    }
                    Gap { visible: sh.modelData.barShown || sh.modelData.reason !== "" }
                    Bar {
                        visible: sh.modelData.barShown
                        fill: sh.modelData.fill
                        colour: sh.modelData.colour
                        Accessible.role: Accessible.ProgressBar
                        Accessible.name: sh.modelData.accessible
                    }
                    Line { role: "reportBody"; text: sh.modelData.reason }
                    Gap {}
                    Line { role: "reportBody"; text: sh.modelData.period }
                    Line { role: "reportBody"; text: sh.modelData.basis }
                }
            }
        }
    }

    Component {
        id: ageingCard
        Pad {
            id: ageing
            objectName: "hub-card-ageing"
            readonly property bool oneLine: width >= 280 && root.textScale <= 1.3 + 1e-9
            Line { role: "reportBody"; text: root.f.title || "" }
            Gap {}
            Line { role: "reportTitle"; text: root.f.headline || "" }
            Gap { size: 18 }
            Line { role: "reportSection"; text: "Open bills by days past due" }
            Gap {}
            Repeater {
                model: root.f.bands || []
                delegate: Item {
                    id: band
                    required property var modelData
                    objectName: modelData.key
                    width: ageing.width
                    height: bandColumn.implicitHeight
                    Column {
                        id: bandColumn
                        width: parent.width
                        topPadding: 12
                        bottomPadding: 12
                        Item {
                            width: parent.width
                            height: ageing.oneLine ? Math.max(bLabel.implicitHeight, bAmount.implicitHeight) : bLabel.implicitHeight + bAmount.implicitHeight
                            StyledText { id: bLabel; width: ageing.oneLine ? parent.width - bAmount.implicitWidth - 40 : parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: band.modelData.label }
                            StyledText { id: bAmount; x: ageing.oneLine ? parent.width - implicitWidth - 24 : 0; y: ageing.oneLine ? 0 : bLabel.implicitHeight; role: "reportName"; text: band.modelData.amount }
                            StyledText { anchors.right: parent.right; y: bAmount.y; role: "reportName"; tint: AppColors.accent; text: "›" }
                        }
                        Gap { size: 6 }
                        Bar { objectName: "ageing-bar"; barRadius: 4; fill: band.modelData.fill; colour: band.modelData.largest ? AppColors.muted : AppColors.border }
                    }
                    VTapArea {
                        enabled: band.modelData.tappable
                        Accessible.name: band.modelData.label + " " + band.modelData.amount
                        onTapped: root.card.tapBand(band.modelData.band)
                    }
                }
            }
            Gap {}
            Line { role: "reportBody"; text: root.f.basis || "" }
            Line { role: "reportBody"; text: root.f.method || "" }
        }
    }

    Component {
        id: speedCard
        CustomerPaymentSpeedConcern {
            width: root.width
            answer: root.card ? root.card.finding : null
            onInformationClicked: root.about(root.card.about(root.card.findingTitle))
        }
    }

    Component {
        id: marginCard
        CustomerTradedMarginConcern { x: 16; width: root.width - 32; card: root.card ? root.card.margin : null }
    }
}
