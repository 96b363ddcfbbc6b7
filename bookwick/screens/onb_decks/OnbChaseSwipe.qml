pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.OnbDecks

// The chase deck: whom to follow up as on today, highest balance first, a box per customer five at a time.
// Every text comes from its state; here it is laid out.
Rectangle {
    id: root
    objectName: "onb-chase-swipe"
    property string companyGuid
    property QtObject repository: null
    property string side
    property string title: "Chase list"
    readonly property alias deckState: st
    readonly property var ctx: AppTypography.context
    readonly property bool pushed: root.StackView.view !== null
    // Narrow: a box under 320, or text that draws 14 larger than 19.6.
    readonly property bool narrow: list.width < 320 || ctx.scale > 1.4
    color: AppColors.page

    OnbChaseSwipeState {
        id: st
        repository: root.repository
        companyGuid: root.companyGuid
    }
    PageDialogHost { page: root; screenState: st }
    Component.onCompleted: { st.setShown(true); st.start() }
    Component.onDestruction: st.setShown(false)

    Item {
        id: bar
        visible: root.pushed
        width: parent.width
        height: visible ? 48 : 0
        Item {
            objectName: "onb-deck-back"
            width: 48
            height: 48
            Accessible.role: Accessible.Button
            Accessible.name: "Back"
            activeFocusOnTab: true
            Keys.onReturnPressed: Navigator.back()
            OnbGlyph { anchors.centerIn: parent; kind: "back"; width: 20; height: 20; color: AppColors.ink }
            MouseArea { anchors.fill: parent; onClicked: Navigator.back() }
        }
    }

    component Small: StyledText {
        property color ink: AppColors.muted
        property int w: 400
        width: parent ? parent.width : implicitWidth
        wrapMode: Text.Wrap
        font: AppTypography.deck(root.ctx, 12, w, ink).font
        color: ink
    }
    component Tile: Rectangle {
        id: tile
        default property alias content: tileColumn.data
        property real inner: 10
        width: parent ? parent.width : 0
        implicitHeight: tileColumn.implicitHeight + 2 * inner
        radius: 12
        color: AppColors.fill
        Column { id: tileColumn; x: tile.inner; y: tile.inner; width: tile.width - 2 * tile.inner; spacing: 4 }
    }
    component Message: Rectangle {
        default property alias content: messageColumn.data
        width: list.width
        height: messageColumn.height + 32
        radius: 18
        color: AppColors.card
        border.color: AppColors.border
        Column { id: messageColumn; x: 16; y: 16; width: parent.width - 32; spacing: 8 }
    }

    Flickable {
        id: scroll
        objectName: "onb-chase-list"
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentHeight: list.height + 8 + 28
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: list
            x: 10
            y: 8
            width: scroll.width - 20
            spacing: 12

            // The header: title, count and as-on lines, the info button.
            Item {
                width: parent.width
                height: Math.max(headLines.height, 44)
                Column {
                    id: headLines
                    width: parent.width - 48
                    spacing: 2
                    StyledText {
                        text: "Chase list"
                        font: AppTypography.deck(root.ctx, 20, 700, AppColors.ink).font
                        color: AppColors.ink
                    }
                    Small { objectName: "onb-chase-sub"; text: st.countLine }
                    Small { objectName: "onb-chase-as-on"; text: st.asOnLine }
                }
                Item {
                    objectName: "onb-chase-info"
                    anchors.right: parent.right
                    width: 44
                    height: 44
                    Accessible.role: Accessible.Button
                    Accessible.name: "When is a bill late?"
                    activeFocusOnTab: true
                    Keys.onReturnPressed: st.showInformation()
                    Rectangle {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20
                        height: 20
                        radius: 10
                        color: "transparent"
                        border.color: AppColors.accent
                        border.width: 1.5
                        StyledText {
                            anchors.centerIn: parent
                            text: "i"
                            font: AppTypography.deck(root.ctx, 12, 700, AppColors.accent).font
                            color: AppColors.accent
                        }
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 22
                        color: AppColors.ink
                        opacity: infoTap.pressed ? 0.08 : 0
                    }
                    HoverHandler { id: infoHover }
                    VToolTip { text: "When is a bill late?"; visible: infoHover.hovered }
                    MouseArea { id: infoTap; anchors.fill: parent; onClicked: st.showInformation() }
                }
            }

            Message {
                objectName: "onb-chase-no-answer"
                visible: st.body === OnbChaseSwipeState.NoAnswer
                Small { ink: AppColors.body; text: "The chase list is read from the cloud copy of your books." }
            }
            Column {
                objectName: "onb-chase-loading"
                visible: st.body === OnbChaseSwipeState.Loading
                width: parent.width
                spacing: 12
                Repeater {
                    model: 3
                    Rectangle {
                        width: list.width
                        height: 180
                        radius: 18
                        color: AppColors.card
                        border.color: AppColors.border
                        Column {
                            x: 12; y: 12
                            width: parent.width - 24
                            spacing: 8
                            Rectangle { width: parent.width; height: 74; radius: 12; color: AppColors.fill }
                            Rectangle { width: parent.width; height: 74; radius: 12; color: AppColors.fill }
                        }
                    }
                }
            }
            Message {
                objectName: "onb-chase-failed"
                visible: st.body === OnbChaseSwipeState.Failed
                Small { ink: AppColors.body; text: "The chase list could not be loaded." }
                RetryAction {
                    objectName: "onb-chase-try-again"
                    readonly property var linkStyle: AppTypography.style("labelStrong", AppTypography.context)
                    font: linkStyle.font
                    color: linkStyle.color
                    padding: 0
                    minHeight: 0
                    onRetried: st.retry()
                    Rectangle { y: parent.height - 8; width: parent.width; height: 1; color: AppColors.border }
                }
            }
            Message {
                objectName: "onb-chase-empty"
                visible: st.body === OnbChaseSwipeState.Empty
                Small { ink: AppColors.body; text: "Nobody needs a follow-up on this date. Customers may still owe money that is not yet due." }
            }

            Repeater {
                model: st.body === OnbChaseSwipeState.Boxes ? st.boxes : null
                Rectangle {
                    id: box
                    required property var model
                    required property int index
                    objectName: model.rowKey
                    width: list.width
                    height: boxColumn.height + 24
                    radius: 18
                    color: model.dangerFill ? AppColors.dangerFill : AppColors.card
                    border.color: AppColors.border
                    Accessible.role: model.openable ? Accessible.Button : Accessible.Grouping
                    Accessible.name: model.name
                    MouseArea {
                        anchors.fill: parent
                        enabled: box.model.openable
                        onClicked: st.openRow(box.model.ledgerGuid)
                    }
                    Column {
                        id: boxColumn
                        x: 12; y: 12
                        width: parent.width - 24
                        spacing: 8
                        // Balance.
                        Tile {
                            Item {
                                width: parent.width
                                height: nameText.height
                                StyledText {
                                    id: nameText
                                    width: parent.width - (chevron.visible ? 22 : 0)
                                    wrapMode: Text.Wrap
                                    text: box.model.name
                                    font: AppTypography.deck(root.ctx, 14, 700, AppColors.ink).font
                                    color: AppColors.ink
                                }
                                OnbGlyph {
                                    id: chevron
                                    visible: box.model.openable
                                    anchors.right: parent.right
                                    anchors.verticalCenter: nameText.verticalCenter
                                    kind: "chevronRight"
                                    width: 16
                                    height: 16
                                    color: AppColors.accent
                                }
                            }
                            StyledText {
                                objectName: "onb-chase-total-" + box.model.ledgerGuid
                                text: box.model.total
                                font: AppTypography.deck(root.ctx, 18, 700, AppColors.ink).font
                                color: AppColors.ink
                            }
                        }
                        // Age of bills.
                        Tile {
                            objectName: "onb-chase-ages-" + box.model.ledgerGuid
                            visible: box.model.agesShown
                            Small { w: 600; text: "Age of bills \u00b7 days from bill date" }
                            Row {
                                id: bar8
                                width: parent.width
                                height: 8
                                spacing: 3
                                Accessible.role: Accessible.StaticText
                                Accessible.name: box.model.agesSpoken
                                readonly property real total: {
                                    let t = 0
                                    for (const s of box.model.segments) t += s.weight
                                    return t
                                }
                                Repeater {
                                    model: box.model.segments
                                    Rectangle {
                                        required property var modelData
                                        height: 8
                                        radius: 4
                                        width: bar8.total > 0 ? (bar8.width - 3 * (box.model.segments.length - 1)) * modelData.weight / bar8.total : 0
                                        color: modelData.colour === "muted" ? AppColors.muted : modelData.colour
                                    }
                                }
                            }
                            Grid {
                                id: ageGrid
                                width: parent.width
                                columns: root.narrow ? 2 : 4
                                columnSpacing: 4
                                rowSpacing: 8
                                Repeater {
                                    model: box.model.ageKeys
                                    Column {
                                        id: columnDelegate
                                        required property var modelData
                                        width: (ageGrid.width - (ageGrid.columns - 1) * 4) / ageGrid.columns
                                        // A label wraps inside its own column, clear of the next one's dot.
                                        Row {
                                            width: parent.width
                                            spacing: 4
                                            Rectangle { id: keyDot; width: 7; height: 7; radius: 3.5; y: (keyLabel.height / Math.max(1, keyLabel.lineCount) - height) / 2; color: columnDelegate.modelData.colour }
                                            StyledText {
                                                id: keyLabel
                                                objectName: "onb-chase-key-label"
                                                width: parent.width - keyDot.width - parent.spacing
                                                wrapMode: Text.Wrap
                                                text: TextKeep.together(columnDelegate.modelData.label)
                                                font: AppTypography.deck(root.ctx, 11, 600, AppColors.muted).font
                                                color: AppColors.muted
                                            }
                                        }
                                        StyledText {
                                            objectName: "onb-chase-key-amount"
                                            readonly property color tone: columnDelegate.modelData.tone === 0 ? AppColors.muted : modelData.tone === 2 ? AppColors.dangerInk : AppColors.ink
                                            width: parent.width
                                            wrapMode: Text.Wrap
                                            text: TextKeep.together(columnDelegate.modelData.amount)
                                            font: AppTypography.deck(root.ctx, 13, 700, tone).font
                                            color: tone
                                        }
                                    }
                                }
                            }
                            Small { visible: text !== ""; text: box.model.noDateNote }
                            Small { visible: text !== ""; text: box.model.creditsNote }
                        }
                        // Overdue, Due now, Not due.
                        Grid {
                            id: split
                            width: parent.width
                            columns: root.narrow ? 1 : 3
                            columnSpacing: 8
                            rowSpacing: 8
                            readonly property real tileHeight: {
                                let h = 0
                                for (let i = 0; i < splitTiles.count; ++i)
                                    if (splitTiles.itemAt(i)) h = Math.max(h, splitTiles.itemAt(i).implicitHeight)
                                return h
                            }
                            Repeater {
                                id: splitTiles
                                model: box.model.tiles
                                Tile {
                                    id: tileDelegate
                                    required property var modelData
                                    objectName: "onb-chase-" + modelData.bucket + "-" + box.model.ledgerGuid
                                    width: (split.width - (split.columns - 1) * 8) / split.columns
                                    height: root.narrow ? implicitHeight : split.tileHeight
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: modelData.spoken
                                    Row {
                                        spacing: 5
                                        Rectangle {
                                            width: 7; height: 7; radius: 2
                                            anchors.verticalCenter: parent.verticalCenter
                                            color: tileDelegate.modelData.dot === "danger" ? AppColors.dangerInk : modelData.dot
                                        }
                                        StyledText {
                                            text: tileDelegate.modelData.label
                                            font: AppTypography.deck(root.ctx, 11, 600, AppColors.muted).font
                                            color: AppColors.muted
                                        }
                                    }
                                    StyledText {
                                        readonly property color tone: tileDelegate.modelData.tone === 0 ? AppColors.muted : modelData.tone === 2 ? AppColors.dangerInk : AppColors.ink
                                        text: tileDelegate.modelData.amount
                                        font: AppTypography.deck(root.ctx, 15, 700, tone).font
                                        color: tone
                                    }
                                    Small {
                                        objectName: "onb-chase-days-" + tileDelegate.modelData.bucket + "-" + box.model.ledgerGuid
                                        visible: text !== ""
                                        text: tileDelegate.modelData.days
                                    }
                                }
                            }
                        }
                        Small {
                            visible: box.model.otherEntries
                            text: "The full balance also includes other entries. Open the customer for the breakdown."
                        }
                        // When the customer pays.
                        Row {
                            width: parent.width
                            spacing: 6
                            Accessible.role: Accessible.StaticText
                            Accessible.name: box.model.paysSpoken
                            Rectangle {
                                width: 12; height: 12; radius: 6
                                y: 2
                                color: "transparent"
                                border.color: AppColors.muted
                                border.width: 1.2
                                Rectangle { x: 5.4; y: 2.5; width: 1.2; height: 4; color: AppColors.muted }
                            }
                            StyledText {
                                width: parent.width - 18
                                wrapMode: Text.Wrap
                                text: box.model.paysLine
                                font.italic: true
                                font.pixelSize: AppTypography.deck(root.ctx, 12, 400, AppColors.body).font.pixelSize
                                font.family: AppTypography.deck(root.ctx, 12, 400, AppColors.body).font.family
                                color: AppColors.body
                            }
                        }
                    }
                }
            }

            // The foot: how many are shown, and more or the full list.
            Item {
                visible: st.body === OnbChaseSwipeState.Boxes
                width: parent.width
                height: 44
                Small {
                    objectName: "onb-chase-showing"
                    width: implicitWidth
                    anchors.verticalCenter: parent.verticalCenter
                    text: st.footShowing
                }
                StyledText {
                    objectName: st.footOpensAll ? "onb-chase-open-all" : "onb-chase-more"
                    visible: text !== ""
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: st.footLink
                    font: AppTypography.deck(root.ctx, 12, 600, AppColors.accent).font
                    color: AppColors.accent
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    MouseArea {
                        anchors.centerIn: parent
                        width: Math.max(44, parent.width)
                        height: 44
                        onClicked: st.footOpensAll ? st.openAll() : st.showMore()
                    }
                }
            }
        }
    }
}
