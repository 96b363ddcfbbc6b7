import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// The frame of one set-up page. The body is padded 60 at the sides (20 on a page narrower than 520, so a
// phone-sized window keeps room for the forms), 40 above and 28 below. With `fill`
// the padded body is as high as the space (at least 430, scrolling when the space is less); without it
// the body takes the height it needs and scrolls. Actions, when given, sit in a bar below the body,
// outside the scroll, so they stay in view.
//   body children (a column at the padded width); fill; actions (an OnbActions, optional).
//   Read-only: bodyHeight (the body's height inside the padding), scroller (the scroll view).
Rectangle {
    id: page
    objectName: "onbPage"
    property bool fill: false
    default property alias body: bodyColumn.data
    property alias actions: actionBar.content
    readonly property bool hasActions: actionBar.content.length > 0
    readonly property real paddedHeight: fill ? Math.max(scroll.height, 430) : 40 + bodyColumn.height + 28
    readonly property real bodyHeight: paddedHeight - 68
    readonly property alias scroller: scroll
    readonly property real padX: width < 520 ? 20 : 60
    color: AppColors.background

    Flickable {
        id: scroll
        objectName: "onbPageScroll"
        anchors.top: parent.top
        anchors.bottom: page.hasActions ? actionBar.top : parent.bottom
        width: page.width
        clip: true
        contentWidth: width
        contentHeight: paddedBody.height
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick

        Item {
            id: paddedBody
            objectName: "onbPageBody"
            width: scroll.width
            height: page.paddedHeight
            Column {
                id: bodyColumn
                objectName: "onbPageColumn"
                x: page.padX
                y: 40
                width: Math.max(0, paddedBody.width - 2 * page.padX)
            }
        }
    }
    OnbActionBar {
        id: actionBar
        visible: page.hasActions
        anchors.bottom: parent.bottom
        width: page.width
        padX: page.padX
    }
}
