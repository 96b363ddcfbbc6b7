pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.GodownSnapshot
import Velmora.Final.Shared

// The godown snapshot as a scrolling report: names, the stock, items and movement cards the focus allows,
// then the sync notes. Every text comes from the state; choices go back to it.
Flickable {
    id: view
    objectName: "godown-snapshot-scroll"
    property var viewState
    property var ctx
    readonly property color ink: AppColors.lightInk
    readonly property color support: AppColors.lightSupport
    readonly property color cardColor: AppColors.lightCard
    readonly property color border: AppColors.lightBorder
    readonly property bool narrowFigures: AppTypography.scale > 1.15
    contentHeight: body.implicitHeight + 32
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    component Card: Rectangle {
        default property alias content: inner.data
        width: parent ? parent.width : 0
        implicitHeight: inner.childrenRect.height + 32
        color: view.cardColor
        border.width: 1
        border.color: view.border
        radius: 16
        Column { id: inner; x: 16; y: 16; width: parent.width - 32; spacing: 8 }
    }
    component Note: StyledText {
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
        role: "caption"
        context: view.ctx
        visible: text !== ""
    }
    component Heading: Item {
        property string title
        property string caption
        width: parent ? parent.width : 0
        implicitHeight: Math.max(headingText.implicitHeight, captionText.implicitHeight)
        StyledText {
            id: headingText
            width: parent.width - captionText.implicitWidth - 12
            wrapMode: Text.Wrap
            role: "labelStrong"
            context: view.ctx
            text: parent.title
        }
        StyledText {
            id: captionText
            anchors.right: parent.right
            role: "caption"
            context: view.ctx
            text: parent.caption
        }
    }
    component ValueLine: Item {
        id: line
        property string label
        property string value
        property bool emphasis: false
        // Under 280 px with large text the figure goes under its label.
        readonly property bool stacked: width < 280 && view.narrowFigures
        width: parent ? parent.width : 0
        implicitHeight: stacked ? labelText.implicitHeight + figure.implicitHeight + 2
                                : Math.max(labelText.implicitHeight, figure.implicitHeight) + 8
        StyledText {
            id: labelText
            y: line.stacked ? 0 : 4
            width: line.stacked ? parent.width : parent.width - figure.implicitWidth - 12
            wrapMode: Text.Wrap
            role: line.emphasis ? "labelStrong" : "rowName"
            context: view.ctx
            text: line.label
        }
        StyledText {
            id: figure
            y: line.stacked ? labelText.implicitHeight + 2 : 4
            anchors.right: parent.right
            role: "metric"
            size: line.emphasis ? 17 : undefined
            context: view.ctx
            text: line.value
        }
    }

    Column {
        id: body
        x: Math.max(16, (view.width - 760) / 2 + 16)
        y: 8
        width: Math.min(view.width, 760) - 32
        spacing: 12

        Note { objectName: "godownCompanyName"; text: view.viewState.heading.companyName || "" }
        StyledText {
            objectName: "godownName"
            width: parent.width
            wrapMode: Text.Wrap
            role: "title"
            context: view.ctx
            text: view.viewState.heading.godownName || ""
        }

        Card {
            objectName: "godown-stock-card"
            visible: view.viewState.stockCard.shown
            Heading { title: "Recorded stock value"; caption: view.viewState.stockCard.asOnCaption || "" }
            StyledText {
                objectName: "godown-stock-compact"
                role: "hero"
                size: 27
                context: view.ctx
                text: view.viewState.stockCard.compact || ""
            }
            StyledText {
                objectName: "godown-stock-exact"
                role: "labelStrong"
                context: view.ctx
                text: view.viewState.stockCard.exact || ""
            }
            Note { text: "Value at cost" }
            Note { objectName: "godown-stock-certified"; text: view.viewState.stockCard.certifiedNote || "" }
            Note { objectName: "godown-stock-note"; text: view.viewState.stockCard.note || "" }
        }

        Card {
            objectName: "godown-items-card"
            visible: view.viewState.itemsCard.shown
            Heading { title: "Items in this godown" }
            Note { text: "Highest stock value first" }
            TextField {
                id: search
                objectName: "godown-item-search"
                width: parent.width
                placeholderText: "Search items"
                leftPadding: 36
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                // The page's body text at the text scale, not the platform's small default.
                font: AppTypography.reportBody(AppTypography.context).font
                color: view.ink
                placeholderTextColor: view.support
                background: Rectangle { radius: 10; color: AppColors.lightFill; border.color: search.activeFocus ? AppColors.brand : view.border }
                QbGlyph { x: 10; anchors.verticalCenter: parent.verticalCenter; kind: "search"; width: 18; height: 18; color: view.support }
                onTextEdited: view.viewState.searchItems(text)
            }
            Item {
                width: parent.width
                implicitHeight: itemHead.implicitHeight
                Note { id: itemHead; width: parent.width / 2; text: "Item" }
                Note { anchors.right: parent.right; width: implicitWidth; text: "Stock value" }
            }
            Note { objectName: "godown-items-empty"; text: view.viewState.itemsCard.emptyNote || "" }
            Repeater {
                model: view.viewState.items
                delegate: Column {
                    id: itemRow
                    required property int index
                    required property string rowKey
                    required property string name
                    required property string compact
                    required property string exact
                    required property string itemGuid
                    objectName: rowKey
                    width: parent ? parent.width : 0
                    spacing: 4
                    Rectangle { visible: itemRow.index > 0; width: parent.width; height: 1; color: view.border }
                    Item {
                        width: parent.width
                        implicitHeight: Math.max(nameText.implicitHeight, figures.implicitHeight)
                        StyledText {
                            id: nameText
                            width: parent.width - figures.width - 12
                            wrapMode: Text.Wrap
                            role: "rowName"
                            weight: 600
                            size: 14.5
                            context: view.ctx
                            text: itemRow.name
                        }
                        Column {
                            id: figures
                            anchors.right: parent.right
                            width: Math.max(compactText.implicitWidth, exactText.implicitWidth)
                            StyledText {
                                id: compactText
                                anchors.right: parent.right
                                role: "metric"
                                weight: 800
                                size: 14.5
                                context: view.ctx
                                text: itemRow.compact
                            }
                            StyledText { id: exactText; anchors.right: parent.right; role: "caption"; context: view.ctx; text: itemRow.exact }
                        }
                        VTapArea {
                            objectName: "godown-item-open-" + itemRow.itemGuid
                            enabled: itemRow.itemGuid !== ""
                            Accessible.name: itemRow.name
                            onTapped: view.viewState.openItem(itemRow.itemGuid)
                        }
                    }
                }
            }
            VButton {
                role: VButton.Footer
                font: AppTypography.reportAction(AppTypography.context, color).font
                color: view.viewState.accent
                objectName: "godown-items-load-more"
                visible: view.viewState.itemsCard.hasMore === true
                enabled: !view.viewState.busy
                width: parent.width
                text: "Load more"
                onTapped: view.viewState.loadMore()
            }
        }

        Card {
            objectName: "godown-movement-card"
            visible: view.viewState.movementCard.shown
            Heading { title: "Stock movement" }
            ComboBox {
                objectName: "godown-movement-mode-" + (view.viewState.movementCard.itemMode ? "item" : "total")
                width: parent.width
                enabled: !view.viewState.busy
                textRole: "text"
                valueRole: "value"
                model: [ { text: "View: Total godown", value: "total" }, { text: "View: By item", value: "item" } ]
                currentIndex: view.viewState.movementCard.itemMode ? 1 : 0
                delegate: ItemDelegate {
                    required property var modelData
                    required property int index
                    width: ListView.view ? ListView.view.width : 0
                    text: modelData.text
                    enabled: index === 0 || view.viewState.movementCard.byItemEnabled
                }
                onActivated: (i) => viewState.chooseMode(i === 1 ? "item" : "total")
            }
            ComboBox {
                objectName: "godown-movement-item-" + (view.viewState.movementCard.itemGuid || "")
                visible: view.viewState.movementCard.itemMode === true
                width: parent.width
                enabled: !view.viewState.busy
                model: view.viewState.directory
                textRole: "name"
                valueRole: "guid"
                currentIndex: view.viewState.movementCard.selectedIndex
                displayText: currentIndex < 0 ? "Item" : currentText
                onActivated: (i) => viewState.chooseItem(viewState.directory.get(i).guid)
            }
            // The page keeps its own palette: the action takes the page's accent in its context.
            VButton {
                look: FinalLooks.linkAction
                textStyle: AppTypography.reportAction(view.ctx, view.viewState.accent, true)
                width: Math.min(implicitWidth, parent.width); wrap: true
                objectName: "godown-movement-period-change"
                active: !view.viewState.busy && viewState.movementCard.periodKnown === true
                text: view.viewState.movementCard.periodButton || "—"
                onTapped: view.viewState.choosePeriod()
            }
            Note { objectName: "godown-movement-subject"; text: view.viewState.movementCard.subjectNote || "" }
            Note { text: view.viewState.movementCard.dateCaption || "" }
            Repeater {
                model: view.viewState.movementLines
                delegate: BoundLoader {
                    id: movementLine
                    required property string lineKey
                    required property int kind
                    required property string label
                    required property string value
                    required property bool emphasis
                    objectName: "godown-movement-" + lineKey
                    width: parent ? parent.width : 0
                    sourceComponent: kind === 0 ? rowDivider : kind === 3 ? lineDivider : kind === 4 ? valueLine
                                   : kind === 1 ? rowHeading : noteLine
                    Component { id: rowDivider; Item { height: 18; Rectangle { y: 9; width: parent.width; height: 1; color: view.border } } }
                    Component { id: lineDivider; Rectangle { height: 1; color: view.border } }
                    Component { id: valueLine; ValueLine { label: movementLine.label; value: movementLine.value; emphasis: movementLine.emphasis } }
                    Component { id: rowHeading; StyledText { wrapMode: Text.Wrap; role: "labelStrong"; context: view.ctx; text: movementLine.label } }
                    Component { id: noteLine; StyledText { wrapMode: Text.Wrap; role: "caption"; context: view.ctx; text: movementLine.label } }
                }
            }
            Note { objectName: "godown-movement-note"; text: view.viewState.movementCard.note || "" }
        }

        Note { text: "Based on synced books." }
        Note { objectName: "godown-sync-note"; text: view.viewState.heading.syncNote || "" }
    }
}
