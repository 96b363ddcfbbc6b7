pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report

// The monthly movement card: the graph of three months at a time with the selected month's flow, or the table
// of every month. Everything shown comes from the state's `movement` map; taps go back to the state.
StockDetailCard {
    id: card
    objectName: "stock-movement-card"
    property var viewState
    property var ctx
    readonly property var m: viewState.movement
    readonly property bool busy: viewState.busy
    padY: 14
    fill: viewState.colors.card
    edge: viewState.colors.border
    readonly property var colors: viewState.colors

    component Label: StyledText {
        property int px: 13
        property int w: 400
        property var ink: undefined
        role: "deck"; size: px; weight: w; tint: ink
        context: card.ctx
    }
    component Pill: Rectangle {
        id: pill
        property string label
        signal tapped()
        implicitWidth: pillText.implicitWidth + 16
        implicitHeight: pillText.implicitHeight + 16
        radius: 9
        color: card.colors.card
        border.width: 1
        border.color: card.colors.border
        Label { id: pillText; anchors.centerIn: parent; px: 11; w: 700; ink: card.colors.accent; text: pill.label }
        VTapArea { Accessible.name: pill.label; onTapped: pill.tapped() }
    }
    component Rule: Rectangle { width: parent ? parent.width : 0; height: 1; color: card.colors.soft }
    component Toggle: Item {
        id: toggle
        property var entry
        objectName: entry.key
        width: parent ? parent.width : 0
        implicitHeight: toggleText.implicitHeight + 12
        Label { id: toggleText; y: 6; w: 600; width: parent.width - 24; wrapMode: Text.Wrap; text: toggle.entry.label }
        Label { anchors.right: parent.right; y: 6; w: 700; ink: card.colors.accent; text: toggle.entry.open ? "−" : "+" }
        VTapArea {
            Accessible.name: toggle.entry.label
            onTapped: toggle.entry.usage ? viewState.toggleUsage() : viewState.toggleMaterials()
        }
    }

    // Heading.
    Item {
        width: parent.width
        implicitHeight: Math.max(title.implicitHeight, unitText.implicitHeight)
        Label {
            id: title
            width: parent.width - unitText.width - 12
            wrapMode: Text.Wrap
            w: 600; ink: card.colors.title
            font.letterSpacing: 0.5
            text: card.m.heading || ""
        }
        Label {
            id: unitText
            anchors.right: parent.right
            width: Math.min(implicitWidth, card.width * 0.42)
            horizontalAlignment: Text.AlignRight
            ink: card.colors.muted
            text: card.m.unitCaption || ""
        }
    }
    Label { objectName: "movement-range"; width: parent.width; wrapMode: Text.Wrap; px: 12; ink: card.colors.muted; text: card.m.range || "" }

    // The switch.
    Rectangle {
        width: parent.width
        height: switchRow.height + 6
        radius: 12
        color: card.colors.fill
        Row {
            id: switchRow
            x: 3; y: 3
            width: parent.width - 6
            spacing: 2
            Repeater {
                model: ["Graph", "Detail"]
                delegate: Rectangle {
                    id: viewChoice
                    required property string modelData
                    required property int index
                    readonly property bool chosen: (index === 1) === card.viewState.detailView
                    objectName: "movement-view-" + index
                    width: (switchRow.width - 2) / 2
                    height: segText.implicitHeight + 14
                    radius: 10
                    color: chosen ? card.colors.card : "transparent"
                    Label {
                        id: segText
                        anchors.centerIn: parent
                        px: 12; w: viewChoice.chosen ? 700 : 600
                        ink: viewChoice.chosen ? card.colors.accent : card.colors.muted
                        text: (viewChoice.index === 0 ? "▮ " : "≡ ") + viewChoice.modelData
                    }
                    VTapArea {
                        Accessible.name: viewChoice.modelData
                        Accessible.checked: viewChoice.chosen
                        onTapped: card.viewState.chooseView(viewChoice.index)
                    }
                }
            }
        }
    }

    // ---- Graph -------------------------------------------------------------------------------------------
    Rectangle {
        objectName: "movement-strip"
        visible: !card.viewState.detailView && card.m.hasSelection === true
        width: parent.width
        height: visible ? stripFlow.implicitHeight + 16 : 0
        radius: 10
        color: card.m.selectedGround || "transparent"
        Flow {
            id: stripFlow
            x: 10; y: 8
            width: parent.width - 20
            spacing: 10
            Label { w: 700; ink: card.m.selectedInk; text: card.m.stripMonth || "" }
            Repeater {
                model: card.m.strip || []
                delegate: Row {
                    id: rowDelegate
                    required property var modelData
                    spacing: 4
                    Rectangle { width: 8; height: 8; radius: 2; color: rowDelegate.modelData.color; anchors.verticalCenter: parent.verticalCenter }
                    Label { px: 12; text: rowDelegate.modelData.text }
                }
            }
        }
    }
    Item {
        visible: !card.viewState.detailView && card.m.showWindow === true
        width: parent.width
        height: visible ? Math.max(earlier.implicitHeight, windowText.implicitHeight) : 0
        Pill {
            id: earlier
            objectName: "movement-earlier"
            label: "‹ Earlier months"
            enabled: card.m.earlierEnabled === true
            opacity: enabled ? 1 : 0.4
            onTapped: if (enabled) card.viewState.selectMonth(card.m.earlierMonth)
        }
        Label {
            id: windowText
            x: earlier.width + 6
            width: parent.width - earlier.width - later.width - 12
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            px: 12; w: 600
            text: card.m.windowRange || ""
        }
        Pill {
            id: later
            objectName: "movement-later"
            anchors.right: parent.right
            label: "Later months ›"
            enabled: card.m.laterEnabled === true
            opacity: enabled ? 1 : 0.4
            onTapped: if (enabled) card.viewState.selectMonth(card.m.laterMonth)
        }
    }
    Row {
        objectName: "movement-bars"
        visible: !card.viewState.detailView
        width: parent.width
        height: visible ? 156 : 0
        spacing: 2
        Repeater {
            model: card.m.columns || []
            delegate: Rectangle {
                id: monthColumn
                required property var modelData
                objectName: modelData.key
                width: (card.width - 32 - 4) / 3
                height: 156
                radius: 10
                color: modelData.selected ? card.m.selectedGround : "transparent"
                Accessible.name: modelData.accessible
                Row {
                    x: (parent.width - width) / 2
                    y: 8
                    height: 120
                    spacing: 2
                    Repeater {
                        model: monthColumn.modelData.bars
                        delegate: Item {
                            id: cellDelegate
                            required property var modelData
                            width: modelData.width
                            height: 120
                            Rectangle {
                                objectName: cellDelegate.modelData.key
                                y: cellDelegate.modelData.top
                                width: parent.width
                                height: cellDelegate.modelData.height
                                radius: cellDelegate.modelData.radius
                                color: cellDelegate.modelData.color
                            }
                        }
                    }
                }
                Label {
                    y: 132
                    anchors.horizontalCenter: parent.horizontalCenter
                    px: 11; w: monthColumn.modelData.selected ? 700 : 500
                    ink: monthColumn.modelData.selected ? card.m.selectedInk : card.colors.muted
                    text: monthColumn.modelData.label
                }
                VTapArea {
                    enabled: !card.busy
                    Accessible.name: monthColumn.modelData.accessible
                    onTapped: card.viewState.selectMonth(monthColumn.modelData.month)
                }
            }
        }
    }
    Flow {
        objectName: "movement-legend"
        visible: !card.viewState.detailView
        width: parent.width
        spacing: 14
        Repeater {
            model: card.m.legend || []
            delegate: Row {
                id: rowDelegate2
                required property var modelData
                spacing: 6
                Rectangle { width: 8; height: 8; radius: 2; color: rowDelegate2.modelData.color; anchors.verticalCenter: parent.verticalCenter }
                Label { px: 12; text: rowDelegate2.modelData.name }
            }
        }
    }
    Rule { visible: !card.viewState.detailView }
    Label {
        objectName: "movement-note"
        visible: !card.viewState.detailView && text !== ""
        width: parent.width
        wrapMode: Text.Wrap
        px: 11; ink: card.colors.muted
        text: card.m.note || ""
    }
    // The month flow.
    Column {
        id: flowCol
        objectName: "movement-flow"
        visible: !card.viewState.detailView && card.m.hasFlow === true
        width: parent.width
        spacing: 12
        readonly property var flow: card.m.flow || ({ lines: [] })
        Item {
            width: parent.width
            implicitHeight: Math.max(flowTitle.implicitHeight, chip.height)
            Label { id: flowTitle; w: 700; px: 14; text: flowCol.flow.title || "" }
            Rectangle {
                id: chip
                anchors.right: parent.right
                width: chipText.implicitWidth + 14
                height: chipText.implicitHeight + 6
                radius: 8
                color: card.colors.fill
                Label { id: chipText; anchors.centerIn: parent; px: 11; w: 600; text: flowCol.flow.chip || "" }
            }
        }
        Label {
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            px: 11; ink: card.colors.muted
            text: flowCol.flow.partialNote || ""
        }
        Rectangle {
            width: parent.width
            height: openingRow.implicitHeight + 16
            radius: 10
            color: card.colors.fill
            Label { id: openingRow; x: 10; y: 8; w: 600; text: "▣ Opening stock" }
            Label { objectName: "flow-opening"; anchors.right: parent.right; anchors.rightMargin: 10; y: 8; w: 700; text: flowCol.flow.opening || "" }
        }
        Repeater {
            model: flowCol.flow.lines
            delegate: Item {
                id: cellDelegate2
                required property var modelData
                objectName: modelData.key
                width: parent ? parent.width : 0
                implicitHeight: Math.max(36, flowName.implicitHeight + 11)
                Rectangle {
                    width: 28; height: 28; radius: 14
                    color: cellDelegate2.modelData.ground
                    Label {
                        anchors.centerIn: parent
                        px: 13; w: 700; ink: cellDelegate2.modelData.glyph
                        text: cellDelegate2.modelData.icon === "download" ? "↓" : cellDelegate2.modelData.icon === "factory" ? "⚙" : cellDelegate2.modelData.icon === "cart" ? "⇡" : "↗"
                    }
                }
                Label { id: flowName; x: 38; w: 600; text: cellDelegate2.modelData.name; width: parent.width - 38 - flowFigure.width - 10; wrapMode: Text.Wrap }
                Rectangle {
                    x: 38
                    y: flowName.implicitHeight + 4
                    width: parent.width - 38 - flowFigure.width - 10
                    height: 5
                    radius: 2.5
                    color: card.colors.fill
                    Rectangle { width: parent.width * cellDelegate2.modelData.fill; height: 5; radius: 2.5; color: cellDelegate2.modelData.color }
                }
                Label { id: flowFigure; anchors.right: parent.right; w: 700; ink: cellDelegate2.modelData.figureColor; text: cellDelegate2.modelData.figure }
            }
        }
        Rectangle {
            width: parent.width
            height: closingRow.implicitHeight + 18
            radius: 10
            color: card.m.selectedGround || "transparent"
            Label { id: closingRow; x: 10; y: 9; w: 700; ink: card.m.selectedInk; text: "▣ Closing stock" }
            Label { objectName: "flow-closing"; anchors.right: parent.right; anchors.rightMargin: 10; y: 7; px: 16; w: 800; ink: card.m.selectedInk; text: flowCol.flow.closing || "" }
        }
        Rule { visible: (card.m.toggles || []).length > 0 }
        Repeater {
            model: card.m.toggles || []
            delegate: Column {
                id: columnDelegate
                required property var modelData
                width: parent ? parent.width : 0
                spacing: 6
                Toggle { entry: columnDelegate.modelData }
                StockProductionList {
                    visible: columnDelegate.modelData.open
                    list: columnDelegate.modelData.usage ? viewState.usageList : viewState.materials
                    colors: card.colors
                    ctx: card.ctx
                    onOpenVoucher: (guid) => viewState.openVoucher(guid)
                }
            }
        }
        Pill {
            objectName: "movement-entries"
            label: "View movement entries →"
            onTapped: card.viewState.openEntries(card.m.selectedMonth)
        }
    }

    // ---- Table -------------------------------------------------------------------------------------------
    // Built only while shown: a long movement's table costs the graph's first frame nothing.
    BoundLoader {
        objectName: "movement-table-loader"
        active: card.viewState.detailView
        visible: active
        width: parent.width
        sourceComponent: Component {
            Column {
                id: tableCol
                objectName: "movement-table"
                width: parent ? parent.width : 0
                spacing: 0
                readonly property var header: card.viewState.movementTable.tableHeader || []
                readonly property real shares: header.reduce((a, c) => a + c.share, 0)
                readonly property real usable: width - 6 * (header.length - 1)
                Row {
                    spacing: 6
                    Repeater {
                        model: tableCol.header
                        delegate: Label {
                            required property var modelData
                            required property int index
                            width: tableCol.usable * (modelData.share || 0) / tableCol.shares
                            horizontalAlignment: index === 0 ? Text.AlignLeft : Text.AlignRight
                            px: 11; w: 700; ink: card.colors.muted
                            elide: Text.ElideRight
                            text: modelData.text
                        }
                    }
                }
                Repeater {
                    model: card.viewState.movementTable.tableRows || []
                    delegate: Rectangle {
                        id: tableRow
                        required property var modelData
                        readonly property var table: tableCol
                        objectName: modelData.key
                        width: table.width
                        height: rowBody.implicitHeight + 1
                        color: modelData.selected ? card.m.selectedGround : "transparent"
                        Column {
                            id: rowBody
                            width: parent.width
                            Rule {}
                            Item {
                                width: parent.width
                                implicitHeight: cells.implicitHeight + 14
                                Row {
                                    id: cells
                                    y: 7
                                    spacing: 6
                                    Label {
                                        width: tableCol.usable * 3 / tableCol.shares
                                        w: 600
                                        ink: tableRow.modelData.selected ? card.m.selectedInk : undefined
                                        text: tableRow.modelData.label
                                    }
                                    Repeater {
                                        model: tableRow.modelData.figures
                                        delegate: Label {
                                            required property string modelData
                                            required property int index
                                            readonly property bool last: index === tableRow.modelData.figures.length - 1
                                            width: tableCol.usable * ((tableCol.header[index + 1] || {}).share || 0) / tableCol.shares
                                            horizontalAlignment: Text.AlignRight
                                            fontSizeMode: Text.HorizontalFit
                                            minimumPixelSize: 8
                                            px: last ? 14 : 13; w: last ? 700 : 400
                                            text: modelData
                                        }
                                    }
                                }
                                VTapArea {
                                    enabled: !card.busy
                                    Accessible.name: tableRow.modelData.label
                                    onTapped: card.viewState.selectMonth(tableRow.modelData.month)
                                }
                            }
                            Column {
                                visible: tableRow.modelData.selected
                                x: 8
                                width: parent.width - 16
                                spacing: 8
                                bottomPadding: 8
                                Label { width: parent.width; wrapMode: Text.Wrap; px: 12; text: tableRow.modelData.openedClosed || "" }
                                Flow {
                                    width: parent.width
                                    spacing: 8
                                    Repeater {
                                        model: (card.viewState.movementTable.toggles || []).filter(t => !t.usage)
                                        delegate: Pill {
                                            required property var modelData
                                            objectName: "table-" + modelData.key
                                            label: modelData.label + (modelData.open ? " −" : " +")
                                            onTapped: card.viewState.toggleMaterials()
                                        }
                                    }
                                    Pill {
                                        objectName: "table-movement-entries"
                                        label: "Movement entries →"
                                        onTapped: card.viewState.openEntries(tableRow.modelData.month)
                                    }
                                }
                                StockProductionList {
                                    visible: card.viewState.materialsOpen === true && (viewState.movementTable.toggles || []).length > 0
                                    list: card.viewState.materials
                                    colors: card.colors
                                    ctx: card.ctx
                                    onOpenVoucher: (guid) => viewState.openVoucher(guid)
                                }
                            }
                        }
                    }
                }
                Rule {}
                Label {
                    objectName: "movement-table-footer"
                    topPadding: 8
                    width: parent.width
                    wrapMode: Text.Wrap
                    px: 11; ink: card.colors.muted
                    text: card.viewState.movementTable.tableFooter || ""
                }
            }
        }
    }
}
