pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Home

// The full-screen search layer over the home screen: first the words, then the search view for them.
FocusScope {
    id: searchLayer
    objectName: "homeSearchLayer"
    property string companyGuid: ""
    property string companyName: ""
    property date fromDate
    property date toDate
    property string routeName: "/home-search"
    property alias layerState: layerState
    readonly property real s: AppTypography.scale
    focus: true

    HomeSearchLayerState { id: layerState }

    Keys.onEscapePressed: (event) => { event.accepted = true; Navigator.back() }

    // The home screen shows through, blurred: drawn small and stretched back, under the page colour.
    ShaderEffectSource {
        anchors.fill: parent
        visible: !layerState.searching && sourceItem !== null
        sourceItem: { Navigator.depth; return Navigator.pageBelow(searchLayer) as Item }
        textureSize: Qt.size(Math.max(1, Math.round(width / 14)), Math.max(1, Math.round(height / 14)))
        smooth: true
        live: true
        hideSource: false
    }
    Rectangle {
        anchors.fill: parent
        color: AppColors.searchGround
        opacity: layerState.searching ? 1 : 0.94
    }

    Row {
        id: ask
        visible: !layerState.searching
        x: 8
        y: 8
        width: parent.width - 16
        spacing: 4
        VButton {
            id: askBack
            role: VButton.Text
            look: HomeSearchLooks.backGlyph
            objectName: "homeSearchLayerBack"
            anchors.verticalCenter: parent.verticalCenter
            text: "‹"
            tip: "Back to Home"
            onTapped: Navigator.back()
        }
        TextField {
            id: words
            objectName: "homeSearchLayerField"
            width: ask.width - askBack.width - ask.spacing
            focus: !layerState.searching
            placeholderText: "Search your books"
            font.pixelSize: 16 * searchLayer.s
            color: AppColors.textPrimary
            placeholderTextColor: AppColors.textSecondary
            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            leftPadding: 16
            rightPadding: 48
            topPadding: 10
            bottomPadding: 10
            Accessible.name: "Search " + searchLayer.companyName
            background: Rectangle {
                radius: height / 2
                color: AppColors.pillBg
                border.color: words.activeFocus ? AppColors.focusRing : AppColors.line
                border.width: words.activeFocus ? 2 : 1
            }
            onAccepted: if (!layerState.submit(words.text)) words.forceActiveFocus()
            Keys.onEscapePressed: (event) => { event.accepted = true; Navigator.back() }
            // The trailing slot keeps its width while the field is empty.
            Item {
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                VButton {
                    role: VButton.Text
                    look: HomeSearchLooks.glyph
                    objectName: "homeSearchLayerClear"
                    anchors.fill: parent
                    visible: words.text.length > 0
                    text: "✕"
                    tip: "Clear search"
                    onTapped: { words.text = ""; words.forceActiveFocus() }
                }
            }
        }
    }

    BoundFocusLoader {
        id: searchStage
        anchors.fill: parent
        active: layerState.searching
        focus: layerState.searching
        sourceComponent: Item {
            Rectangle {
                id: top
                width: parent.width
                height: Math.max(56, title.implicitHeight + 16)
                color: AppColors.surface
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.line }
                VButton {
                    id: back
                    role: VButton.Text
                    look: HomeSearchLooks.backGlyph
                    objectName: "homeSearchLayerBack"
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: "‹"
                    tip: "Back to Home"
                    onTapped: Navigator.back()
                }
                VText {
                    id: title
                    objectName: "homeSearchLayerTitle"
                    anchors.left: back.right
                    anchors.leftMargin: 8
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Search your books"
                    elide: Text.ElideRight
                    font.pixelSize: 18 * searchLayer.s
                    font.weight: Font.DemiBold
                    color: AppColors.textPrimary
                }
            }
            NewHomeSearch {
                objectName: "home-layer-search-" + layerState.submitted
                anchors.top: top.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                focus: true
                companyGuid: searchLayer.companyGuid
                companyName: searchLayer.companyName
                fromDate: searchLayer.fromDate
                toDate: searchLayer.toDate
                initialQuery: layerState.submitted
            }
        }
    }

    Component.onCompleted: Later.call(() => { if (words) words.forceActiveFocus() })
}
