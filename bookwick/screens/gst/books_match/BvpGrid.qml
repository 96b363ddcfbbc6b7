pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Gst

// The body of a bucket tab: the explanation, the filter bar, the bulk bar while rows are selected, the
// notice strip, and the list of cards with its run dividers, or the empty and no-match views.
Item {
    id: root
    objectName: "bvp-grid"
    required property GstBvpRowsView rows
    readonly property real s: AppTypography.scale
    readonly property var bar: rows.filterBar
    readonly property var bulk: rows.bulkBar

    Binding { target: root.rows; property: "compact"; value: root.width < 1280 }

    component Small: VText { font.pixelSize: 12.5 * root.s; color: root.rows.ink(1) }
    component Outlined: Rectangle {
        id: button
        property string label: ""
        property int tone: 1
        property bool on: true
        property string name: ""
        signal tapped()
        objectName: name
        implicitWidth: text.implicitWidth + 20
        implicitHeight: text.implicitHeight + 10
        radius: 8
        color: "transparent"
        opacity: on ? 1 : 0.5
        border.color: tone === 1 ? root.rows.ink(2) : root.rows.ink(tone)
        VText { id: text; anchors.centerIn: parent; text: button.label; color: root.rows.ink(button.tone); font.pixelSize: 12.5 * root.s }
        MouseArea { anchors.fill: parent; enabled: button.on; onClicked: button.tapped() }
    }

    Column {
        id: top
        width: parent.width
        spacing: 8
        VText {
            objectName: "bvp-explain"
            width: parent.width
            wrapMode: Text.Wrap
            text: root.rows.explain
            color: root.rows.ink(2)
            font.pixelSize: 12.5 * root.s
        }
        Flow {
            objectName: "bvp-filter-bar"
            width: parent.width
            spacing: 10
            CheckBox {
                objectName: "bvp-select-all"
                checked: root.bar.allSelected
                enabled: root.bar.selectAllEnabled
                onToggled: root.rows.selectAllBox()
                HoverHandler { id: allHover }
                VToolTip { text: root.bar.selectAllTooltip; visible: allHover.hovered; delay: 400 }
            }
            Outlined {
                name: "bvp-review-view"
                label: root.bar.reviewViewLabel + " ▾"
                tone: root.bar.reviewViewSet ? 7 : 1
                onTapped: reviewMenu.open()
                Menu {
                    id: reviewMenu
                    y: parent.height
                    Repeater {
                        model: root.bar.reviewViewMenu
                        delegate: MenuItem { required property var modelData; text: modelData.label; onTriggered: root.rows.setReviewView(modelData.value) }
                    }
                }
            }
            TextField {
                objectName: "bvp-search"
                width: 300
                placeholderText: "Search party, GSTIN, bill or voucher"
                text: root.rows.searchText
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                // The page's body text at the text scale, not the platform's small default.
                font.family: "Inter"
                font.pixelSize: 12.5 * root.s
                onTextEdited: root.rows.setSearch(text)
                rightPadding: clear.visible ? 28 : 8
                VText {
                    id: clear
                    objectName: "bvp-search-clear"
                    visible: root.bar.showClearSearch
                    anchors.right: parent.right; anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: "✕"
                    color: root.rows.ink(2)
                    MouseArea { anchors.fill: parent; onClicked: root.rows.clearSearch() }
                }
            }
            Outlined {
                name: "bvp-month"
                visible: root.bar.showMonths
                label: root.bar.monthLabel + " ▾"
                onTapped: monthMenu.open()
                Menu {
                    id: monthMenu
                    y: parent.height
                    Repeater {
                        model: root.bar.monthMenu
                        delegate: MenuItem { required property var modelData; text: modelData.label; onTriggered: root.rows.setMonth(modelData.value) }
                    }
                }
            }
            Small {
                objectName: "bvp-showing"
                visible: root.bar.showing !== ""
                text: root.bar.showing
                color: root.rows.ink(2)
                elide: Text.ElideRight
                width: Math.min(implicitWidth, root.width - 40)
            }
            Outlined { name: "bvp-clear-filters"; visible: root.bar.showing !== ""; label: "Clear"; onTapped: root.rows.clearFilters() }
        }
        Rectangle {
            objectName: "bvp-bulk-bar"
            visible: root.rows.hasSelection
            width: parent.width
            height: visible ? bulkFlow.implicitHeight + 16 : 0
            radius: 8
            color: root.rows.ground(7)
            Flow {
                id: bulkFlow
                x: 10; y: 8
                width: parent.width - 20
                spacing: 8
                VText { text: root.bulk.count; color: root.rows.inkOnGround(7); font.bold: true; font.pixelSize: 13 * root.s; height: 28; verticalAlignment: Text.AlignVCenter }
                Repeater {
                    model: root.bulk.buttons
                    delegate: Outlined {
                        required property var modelData
                        name: modelData.objectName
                        label: modelData.label
                        tone: modelData.tone
                        on: modelData.enabled
                        onTapped: root.rows.bulk(modelData.objectName)
                    }
                }
            }
        }
        Rectangle {
            objectName: "bvp-row-notice"
            visible: root.rows.notice !== ""
            width: parent.width
            height: visible ? noticeText.implicitHeight + 14 : 0
            radius: 6
            color: root.rows.ground(4)
            VText {
                id: noticeText
                x: 10; y: 7
                width: parent.width - 20
                wrapMode: Text.Wrap
                text: root.rows.notice
                color: root.rows.inkOnGround(4)
                font.pixelSize: 12.5 * root.s
            }
        }
    }

    Column {
        objectName: "bvp-empty"
        visible: root.rows.body === 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: top.height + 40
        width: Math.min(460, root.width - 32)
        spacing: 8
        VText { anchors.horizontalCenter: parent.horizontalCenter; text: root.rows.emptyView.alarming ? "⚠" : "✓"; color: root.rows.ink(root.rows.emptyView.alarming ? 4 : 6); font.pixelSize: 28 * root.s }
        VText { width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; text: root.rows.emptyView.title || ""; color: root.rows.ink(1); font.bold: true; font.pixelSize: 15 * root.s }
        VText { width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; text: root.rows.emptyView.body || ""; color: root.rows.ink(2); font.pixelSize: 12.5 * root.s }
    }

    Column {
        objectName: "bvp-no-match"
        visible: root.rows.body === 1
        anchors.horizontalCenter: parent.horizontalCenter
        y: top.height + 40
        width: Math.min(460, root.width - 32)
        spacing: 8
        VText { anchors.horizontalCenter: parent.horizontalCenter; text: "⌕̸"; color: root.rows.ink(2); font.pixelSize: 26 * root.s }
        VText { width: parent.width; horizontalAlignment: Text.AlignHCenter; text: "No row here matches the filter"; color: root.rows.ink(1); font.bold: true; font.pixelSize: 15 * root.s }
        VText { objectName: "bvp-no-match-count"; width: parent.width; horizontalAlignment: Text.AlignHCenter; text: root.rows.noMatchCount; color: root.rows.ink(2); font.pixelSize: 12.5 * root.s }
        Outlined { anchors.horizontalCenter: parent.horizontalCenter; name: "bvp-no-match-clear"; label: "Clear the filter"; onTapped: root.rows.clearFilters() }
    }

    ListView {
        id: list
        objectName: "bvp-list"
        visible: root.rows.body === 2
        y: top.height + 8
        width: parent.width
        height: parent.height - y
        clip: true
        spacing: 6
        model: root.rows.entries
        reuseItems: false
        property string key: root.rows.listKey
        onKeyChanged: positionViewAtBeginning()
        delegate: BoundLoader {
            id: entry
            required property int row
            required property int run
            required property bool folded
            required property string dividerText
            width: ListView.view.width
            sourceComponent: row >= 0 ? cardComponent : dividerComponent
            Component {
                id: cardComponent
                BvpRowCard { rows: root.rows; row: entry.row; width: entry.width }
            }
            Component {
                id: dividerComponent
                Item {
                    objectName: "bvp-divider-" + entry.run
                    width: entry.width
                    height: dividerLine.implicitHeight + 12
                    Row {
                        id: dividerLine
                        y: 6
                        spacing: 8
                        VText { text: entry.folded ? "▸" : "▾"; color: root.rows.ink(2); font.pixelSize: 13 * root.s }
                        VText {
                            width: Math.min(implicitWidth, entry.width - notCountedBadge.width - 40)
                            wrapMode: Text.Wrap
                            text: entry.dividerText
                            color: root.rows.ink(2)
                            font.pixelSize: 12.5 * root.s
                            font.bold: true
                        }
                        Rectangle {
                            id: notCountedBadge
                            width: notCounted.implicitWidth + 10; height: notCounted.implicitHeight + 4; radius: 4
                            color: root.rows.ground(2)
                            VText { id: notCounted; anchors.centerIn: parent; text: "NOT COUNTED"; color: root.rows.inkOnGround(2); font.pixelSize: 9.5 * root.s; font.bold: true }
                        }
                    }
                    Rectangle { anchors.left: dividerLine.right; anchors.leftMargin: 8; anchors.right: parent.right; y: parent.height / 2; height: 1; color: root.rows.borderColor() }
                    MouseArea { anchors.fill: parent; onClicked: root.rows.toggleRun(entry.run) }
                }
            }
        }
    }
}
