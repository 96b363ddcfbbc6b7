pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report

// The summary card of a sales reply: the net sales with the comparison, the monthly chart and how gross sales
// become net sales and invoice value, in the pencil design (with its "How the sales add up" card) or the plain
// one. It reads nothing: `source` holds the worded figures and rows and takes the taps (openFigure, openMonth,
// selectMonth, toggleBreakup). A caller may put its own title (heroLabel, plain design), information button,
// figure block (heroValue), chart, break-up lines (breakup) and an extra part under the figure; a page that
// draws light whatever the app's theme gives the plain card its own colours.
Column {
    id: summary
    objectName: "finalSalesSummary"
    property var source
    property bool pencil: true
    property string companyName
    property string title: "Sales Summary"
    property string breakupTitle: "Sales breakup"
    property bool showComparison: true
    property bool showBreakup: true
    property bool breakupAlwaysOpen: false
    property string basisKey: "sales-basis"
    property string breakupKey: "sales-breakup-toggle"
    property Component information: null
    property Component heroLabel: null
    property Component heroValue: null
    property Component chart: null
    property Component breakup: null
    property Component extra: null
    property color cardColor: AppColors.card
    property color borderColor: AppColors.border
    property color inkColor: AppColors.ink
    property color mutedColor: AppColors.muted
    readonly property bool breakupShown: showBreakup && (breakupAlwaysOpen || source.breakupOpen)
    readonly property color green: AppColors.positiveInk
    readonly property color red: AppColors.negativeInk
    spacing: 12

    Component {
        id: plainTitleText
        VText { wrapMode: Text.Wrap; text: summary.title; color: AppColors.muted; font.pixelSize: 13 * AppTypography.scale; font.weight: Font.DemiBold }
    }
    Component {
        id: plainInformation
        SalesInformation { key: "sales-summary-information-plain"; title: summary.title; notes: summary.source.summaryInformation }
    }
    Component {
        id: pencilInformation
        SalesInformation { key: "sales-summary-information"; title: summary.title; notes: summary.source.summaryInformation }
    }
    Component {
        id: plainHero
        VText {
            objectName: "sales-summary-net"
            text: summary.source.netCompact
            color: AppColors.ink
            font.pixelSize: 30 * AppTypography.scale
            font.weight: Font.Bold
            VTapArea { enabled: summary.source.netOpens; onTapped: summary.source.openFigure("net_sales") }
        }
    }
    Component {
        id: pencilHero
        Column {
            spacing: 4
            VText { text: "Net sales"; color: summary.green; font.pixelSize: 14 * AppTypography.scale; font.weight: Font.DemiBold }
            VText {
                objectName: "sales-summary-net"
                text: summary.source.netCompact
                color: AppColors.ink
                font.pixelSize: 32 * AppTypography.scale
                font.weight: Font.Bold
                VTapArea { enabled: summary.source.netOpens; onTapped: summary.source.openFigure("net_sales") }
            }
            VText { objectName: summary.basisKey; width: parent.width; wrapMode: Text.Wrap; text: summary.source.netExactLine; color: AppColors.muted; font.pixelSize: 13 * AppTypography.scale }
        }
    }

    SalesCard {
        objectName: "sales-summary-plain"
        visible: summary.source.hasSummary && !summary.pencil
        color: summary.cardColor
        border.color: summary.borderColor
        Item {
            width: parent.width
            height: Math.max(plainInfo.height, plainTitle.height)
            BoundLoader {
                active: !summary.pencil
                id: plainTitle
                width: parent.width - plainInfo.width - 8
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: summary.heroLabel ? summary.heroLabel : plainTitleText
            }
            BoundLoader {
                active: !summary.pencil
                id: plainInfo
                anchors.right: parent.right
                sourceComponent: summary.information ? summary.information : plainInformation
            }
        }
        BoundLoader { width: parent.width; active: !summary.pencil; sourceComponent: summary.heroValue ? summary.heroValue : plainHero }
        SalesNote { objectName: summary.basisKey; text: summary.source.netExactLine; color: summary.mutedColor }
        BoundLoader { width: parent.width; active: !summary.pencil && summary.extra !== null; visible: active; sourceComponent: summary.extra }
        Repeater { model: summary.showComparison ? summary.source.comparisonLines : null; delegate: SalesNote { required property string modelData; text: modelData; color: summary.mutedColor } }
        BoundLoader { width: parent.width; active: !summary.pencil && summary.chart !== null; visible: active; sourceComponent: summary.chart }
        Row {
            id: plainBars
            visible: !summary.chart
            width: parent.width
            height: 96
            spacing: 2
            Repeater {
                model: summary.source.months
                delegate: Item {
                    id: itemDelegate
                    required property string key
                    required property real fraction
                    required property bool partial
                    required property bool canOpen
                    required property int index
                    width: Math.max(4, (plainBars.width - 2 * Math.max(0, summary.source.months.count - 1)) / Math.max(1, summary.source.months.count))
                    height: plainBars.height
                    Rectangle { id: plainBar; anchors.bottom: parent.bottom; width: parent.width; height: Math.max(2, parent.height * itemDelegate.fraction); radius: 3; color: summary.green; opacity: itemDelegate.partial ? 0.55 : 1 }
                    VTapArea { onTapped: itemDelegate.canOpen ? summary.source.openMonth(itemDelegate.index, plainBar.mapToItem(null, 0, 0, plainBar.width, plainBar.height), summary.green)
                                                 : summary.source.selectMonth(itemDelegate.index) }
                }
            }
        }
        Repeater { model: summary.chart ? null : summary.source.monthLines; delegate: SalesNote { required property string modelData; text: modelData; color: summary.mutedColor } }
        Rectangle { visible: summary.showBreakup; width: parent.width; height: 1; color: summary.borderColor }
        Item {
            objectName: summary.breakupKey
            visible: summary.showBreakup
            width: parent.width
            height: Math.max(44, toggleText.implicitHeight + 12)
            VText { id: toggleText; anchors.verticalCenter: parent.verticalCenter; width: parent.width - 32; wrapMode: Text.Wrap; text: summary.breakupTitle; color: summary.inkColor; font.pixelSize: 14 * AppTypography.scale; font.weight: Font.DemiBold }
            VText { visible: !summary.breakupAlwaysOpen; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; text: summary.source.breakupOpen ? "▴" : "▾"; font.family: "DejaVu Sans"; color: summary.mutedColor; font.pixelSize: 16 * AppTypography.scale }
            VTapArea { enabled: !summary.breakupAlwaysOpen; Accessible.name: summary.breakupTitle; onTapped: summary.source.toggleBreakup() }
        }
        BoundLoader { width: parent.width; active: !summary.pencil && summary.breakup !== null && summary.breakupShown; visible: active; sourceComponent: summary.breakup }
        Repeater {
            model: summary.breakupShown && !summary.breakup ? summary.source.plainBreakup : null
            delegate: SalesAmountLine {
                id: amountLine
                required property var model
                key: "sales-breakup-" + model.key
                label: model.label
                amount: model.amount
                tooltip: model.tooltip
                tappable: model.canOpen
                stacked: summary.source.amountLineStacked(amountLine.width, AppTypography.scale)
                onTapped: summary.source.openFigure(amountLine.model.key)
            }
        }
        Repeater { model: summary.source.summaryCaveats; delegate: SalesNote { required property string modelData; text: modelData; color: summary.mutedColor } }
    }
    SalesCard {
        objectName: "sales-summary"
        visible: summary.source.hasSummary && summary.pencil
        Item {
            width: parent.width
            height: Math.max(summaryInfo.height, companyLine.implicitHeight)
            VText { id: companyLine; width: parent.width - summaryInfo.width - 8; anchors.verticalCenter: parent.verticalCenter; elide: Text.ElideRight; text: summary.companyName; color: AppColors.muted; font.pixelSize: 12 * AppTypography.scale }
            BoundLoader {
                active: summary.pencil
                id: summaryInfo
                anchors.right: parent.right
                sourceComponent: summary.information ? summary.information : pencilInformation
            }
        }
        BoundLoader { width: parent.width; active: summary.pencil; sourceComponent: summary.heroValue ? summary.heroValue : pencilHero }
        BoundLoader { width: parent.width; active: summary.pencil && summary.extra !== null; visible: active; sourceComponent: summary.extra }
        Repeater {
            model: summary.showComparison ? summary.source.comparisonLines : null
            delegate: VText { required property string modelData; required property int index; width: parent.width; wrapMode: Text.Wrap; text: modelData; color: index === 0 ? AppColors.ink : AppColors.muted; font.pixelSize: 13 * AppTypography.scale }
        }
        Flow {
            id: tileFlow
            width: parent.width
            spacing: 8
            readonly property bool stacked: 14 * AppTypography.scale > 20
            Repeater {
                model: summary.source.tiles
                delegate: Rectangle {
                    id: rectangleDelegate
                    required property string key
                    required property string caption
                    required property string value
                    required property string foot
                    required property bool canOpen
                    objectName: "sales-tile-" + key
                    width: tileFlow.stacked ? tileFlow.width : (tileFlow.width - 16) / 3
                    height: tileColumn.implicitHeight + 16
                    radius: 10
                    color: AppColors.fill
                    Column {
                        id: tileColumn
                        x: 8; y: 8; width: parent.width - 16; spacing: 2
                        VText { width: parent.width; wrapMode: Text.Wrap; text: rectangleDelegate.caption; color: AppColors.muted; font.pixelSize: 12 * AppTypography.scale }
                        VText { width: parent.width; fontSizeMode: Text.HorizontalFit; minimumPixelSize: 10; text: rectangleDelegate.value; color: AppColors.ink; font.pixelSize: 16 * AppTypography.scale; font.weight: Font.DemiBold }
                        VText { width: parent.width; wrapMode: Text.Wrap; text: rectangleDelegate.foot; color: AppColors.muted; font.pixelSize: 11 * AppTypography.scale }
                    }
                    VTapArea { enabled: rectangleDelegate.canOpen; onTapped: summary.source.openFigure(rectangleDelegate.key) }
                }
            }
        }
        BoundLoader { width: parent.width; active: summary.pencil && summary.chart !== null; visible: active; sourceComponent: summary.chart }
        VText { visible: !summary.chart; text: "Monthly sales"; color: AppColors.ink; font.pixelSize: 14 * AppTypography.scale; font.weight: Font.DemiBold }
        VText { visible: text !== "" && !summary.chart; objectName: "sales-month-pill"; text: summary.source.monthPill; color: summary.green; font.pixelSize: 13 * AppTypography.scale }
        Row {
            id: bars
            visible: !summary.chart
            width: parent.width
            height: 96
            spacing: 2
            Repeater {
                model: summary.source.months
                delegate: Item {
                    id: itemDelegate2
                    required property string key
                    required property string label
                    required property real fraction
                    required property bool partial
                    required property bool canOpen
                    required property int index
                    objectName: key
                    width: Math.max(4, (bars.width - 2 * Math.max(0, summary.source.months.count - 1)) / Math.max(1, summary.source.months.count))
                    height: bars.height
                    Rectangle {
                        id: pencilBar
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: Math.max(2, parent.height * itemDelegate2.fraction)
                        radius: 3
                        color: summary.green
                        opacity: itemDelegate2.partial ? 0.55 : 1
                    }
                    VTapArea { onTapped: itemDelegate2.canOpen ? summary.source.openMonth(itemDelegate2.index, pencilBar.mapToItem(null, 0, 0, pencilBar.width, pencilBar.height), summary.green)
                                                 : summary.source.selectMonth(itemDelegate2.index) }
                }
            }
        }
        Repeater {
            model: summary.chart ? null : summary.source.monthLines
            delegate: SalesNote { required property string modelData; text: modelData }
        }
    }
    StockDetailCard {
        objectName: summary.breakupKey
        visible: summary.source.hasSummary && summary.pencil && summary.showBreakup
        spacing: 2
        Row {
            width: parent.width
            VText { width: parent.width / 2; wrapMode: Text.Wrap; text: "How the sales add up"; color: AppColors.ink; font.pixelSize: 15 * AppTypography.scale; font.weight: Font.DemiBold }
            VText { width: parent.width / 2; horizontalAlignment: Text.AlignRight; wrapMode: Text.Wrap; text: summary.breakupTitle; color: AppColors.muted; font.pixelSize: 13 * AppTypography.scale }
        }
        BoundLoader { width: parent.width; active: summary.pencil && summary.breakup !== null; visible: active; sourceComponent: summary.breakup }
        Repeater {
            model: summary.breakup ? null : summary.source.breakup
            delegate: Rectangle {
                id: rectangleDelegate2
                required property string key
                required property string sign
                required property string label
                required property string amount
                required property string exact
                required property int tone
                required property bool canOpen
                objectName: "sales-breakup-" + key
                width: parent.width
                height: Math.max(48, lineRow.implicitHeight + 12)
                radius: 8
                color: tone === 2 ? AppColors.leadRowFill : "transparent"
                Row {
                    id: lineRow
                    x: 6; anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 12
                    spacing: 8
                    Rectangle {
                        width: 22; height: 22; radius: 11
                        anchors.verticalCenter: parent.verticalCenter
                        color: rectangleDelegate2.sign === "" ? "transparent" : rectangleDelegate2.tone === 2 ? AppColors.card : AppColors.fill
                        VText { anchors.centerIn: parent; text: rectangleDelegate2.sign; color: rectangleDelegate2.tone === 1 ? summary.red : rectangleDelegate2.tone === 2 ? summary.green : AppColors.ink; font.pixelSize: 13 * AppTypography.scale }
                    }
                    VText { width: parent.width * 0.5; anchors.verticalCenter: parent.verticalCenter; wrapMode: Text.Wrap; text: rectangleDelegate2.label; color: AppColors.ink; font.pixelSize: 13 * AppTypography.scale; font.weight: rectangleDelegate2.tone === 2 ? Font.DemiBold : Font.Normal }
                    Column {
                        width: parent.width * 0.5 - 38
                        anchors.verticalCenter: parent.verticalCenter
                        VText { width: parent.width; horizontalAlignment: Text.AlignRight; text: rectangleDelegate2.amount; color: rectangleDelegate2.tone === 1 ? summary.red : AppColors.ink; font.pixelSize: 14 * AppTypography.scale; font.weight: Font.DemiBold }
                        VText { width: parent.width; horizontalAlignment: Text.AlignRight; fontSizeMode: Text.HorizontalFit; minimumPixelSize: 9; text: rectangleDelegate2.exact; color: AppColors.muted; font.pixelSize: 11 * AppTypography.scale }
                    }
                }
                VTapArea { enabled: rectangleDelegate2.canOpen; onTapped: summary.source.openFigure(rectangleDelegate2.key) }
            }
        }
        Repeater {
            model: summary.source.summaryCaveats
            delegate: SalesAmberNote { required property string modelData; text: modelData }
        }
    }
    // Without the break-up card, the caveats stand under the panel.
    Repeater {
        model: summary.source.hasSummary && summary.pencil && !summary.showBreakup ? summary.source.summaryCaveats : null
        delegate: SalesAmberNote { required property string modelData; width: summary.width; text: modelData }
    }
}
