import QtQuick
import Velmora
import Velmora.Demo

// Opens the sample-company picker over the page it sits on; `picked` once a sample was opened or left.
Item {
    id: opener
    objectName: "demoPickerOpener"
    property alias screenState: viewState
    signal picked()
    function show() { viewState.show() }
    DemoPickerOpenerState { id: viewState; onPicked: opener.picked() }
    PageDialogHost { page: opener; screenState: viewState }
    Component.onDestruction: viewState.setShown(false)
}
