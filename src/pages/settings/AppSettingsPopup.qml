// The application settings popup: two sections of preferences, the dial, the
// palette's edge, the language and the three resets.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.AppSettingsPopup page
    objectName: "AppSettingsPopup"
    width: 420
    height: root.page.SettingsBorder.height
    padding: 0
    TContainer {
        el: root.page.SettingsBorder
        width: 420
        height: root.page.SettingsBorder.height
        ScrollView {
            width: 420
            height: root.page.SettingsBorder.height
            clip: true
            TContainer {
                el: root.page.SettingsPanel
                x: 20
                width: 380
                spacing: 12
                Label {
                    text: root.page.TitleCaption
                    font.bold: true
                    font.pixelSize: 16
                }
                TContainer {
                    el: root.page.LanguagePanel
                    width: 360
                    Label {
                        text: root.page.LanguageCaption
                        width: 360
                        wrapMode: Text.Wrap
                    }
                    TComboBox {
                        el: root.page.LanguageComboBox
                        width: 360
                    }
                    TText {
                        el: root.page.LanguageNoteTextBlock
                        width: 360
                        wrapMode: Text.Wrap
                    }
                }
                TContainer {
                    el: root.page.SettingsSectionA
                    width: 360
                    TContainer {
                        el: root.page.ColorsPanel
                        width: 360
                        Label {
                            text: root.page.ColorsCaption
                            font.bold: true
                            font.pixelSize: 16
                        }
                        TContainer {
                            el: root.page.ColorPresetsPanel
                            width: 360
                            Row {
                                spacing: 8
                                TButton {
                                    el: root.page.DarkPresetButton
                                }
                                TButton {
                                    el: root.page.LightPresetButton
                                }
                            }
                        }
                        TContainer {
                            el: root.page.CanvasColorPanel
                            width: 360
                            Label {
                                text: root.page.CanvasBackgroundCaption
                                width: 360
                                wrapMode: Text.Wrap
                            }
                            TSlider {
                                el: root.page.CanvasBackgroundSlider
                                width: 360
                            }
                        }
                        TContainer {
                            el: root.page.ControlsColorPanel
                            width: 360
                            Label {
                                text: root.page.ControlsColorCaption
                                width: 360
                                wrapMode: Text.Wrap
                            }
                            TSlider {
                                el: root.page.ControlsColorSlider
                                width: 360
                            }
                        }
                        TContainer {
                            el: root.page.AccentPanel
                            width: 360
                            Label {
                                text: root.page.AccentHueCaption
                                width: 360
                                wrapMode: Text.Wrap
                            }
                            TSlider {
                                el: root.page.AccentHueSlider
                                width: 360
                            }
                        }
                    }
                    TContainer {
                        el: root.page.ToolTipsPanel
                        width: 360
                        TCheckBox {
                            el: root.page.DisplayToolTipsCheckBox
                            width: 360
                        }
                    }
                    TContainer {
                        el: root.page.ColorReadoutPanel
                        width: 360
                        TCheckBox {
                            el: root.page.RGBZeroToTwoFiftyFiveCheckBox
                            width: 360
                        }
                    }
                    TContainer {
                        el: root.page.TouchPanel
                        width: 360
                        Label {
                            text: root.page.TouchModeCaption
                            width: 360
                            wrapMode: Text.Wrap
                        }
                        TComboBox {
                            el: root.page.TouchModeComboBox
                            width: 360
                        }
                        TCheckBox {
                            el: root.page.SingleFingerPanningCheckBox
                            width: 360
                        }
                    }
                    TContainer {
                        el: root.page.CursorPanel
                        width: 360
                        TCheckBox {
                            el: root.page.BrushCursorCheckBox
                            width: 360
                        }
                        TContainer {
                            el: root.page.CursorOptionsPanel
                            width: 360
                            TCheckBox {
                                el: root.page.HideCursorWhilePaintingCheckBox
                                width: 360
                            }
                        }
                        TContainer {
                            el: root.page.StylusPanel
                            width: 360
                            TCheckBox {
                                el: root.page.HideCursorForIntegratedStylusCheckBox
                                width: 360
                            }
                        }
                    }
                    TContainer {
                        el: root.page.InputPanel
                        width: 360
                        TContainer {
                            el: root.page.EyeDropperPanel
                            width: 360
                            TCheckBox {
                                el: root.page.RightClickEyeDropperCheckBox
                                width: 360
                            }
                        }
                        TContainer {
                            el: root.page.ProximityPanel
                            width: 360
                            TCheckBox {
                                el: root.page.StrokeProximityHidesUiCheckBox
                                width: 360
                            }
                        }
                    }
                    TContainer {
                        el: root.page.TouchButtonPanel
                        width: 360
                        Label {
                            text: root.page.TouchButtonSizeCaption
                            width: 360
                            wrapMode: Text.Wrap
                        }
                        TSlider {
                            el: root.page.TouchButtonSizeSlider
                            width: 360
                        }
                    }
                }
                TContainer {
                    el: root.page.SettingsSectionB
                    width: 360
                    TContainer {
                        el: root.page.GesturesPanel
                        width: 360
                        Label {
                            text: root.page.GesturesCaption
                            font.bold: true
                            font.pixelSize: 16
                        }
                        TContainer {
                            el: root.page.RotationWellPanel
                            width: 360
                            Label {
                                text: root.page.RotationWellCaption
                                width: 360
                                wrapMode: Text.Wrap
                            }
                            TSlider {
                                el: root.page.RotationWellSlider
                                width: 360
                            }
                        }
                        TContainer {
                            el: root.page.ScaleWellPanel
                            width: 360
                            Label {
                                text: root.page.ScaleWellCaption
                                width: 360
                                wrapMode: Text.Wrap
                            }
                            TSlider {
                                el: root.page.ScaleWellSlider
                                width: 360
                            }
                        }
                        TContainer {
                            el: root.page.SnappingPanel
                            width: 360
                            Label {
                                text: root.page.RotationSnappingCaption
                                width: 360
                                wrapMode: Text.Wrap
                            }
                            TComboBox {
                                el: root.page.RotationSnappingComboBox
                                width: 360
                            }
                        }
                    }
                    TContainer {
                        el: root.page.FilterPanel
                        width: 360
                        Label {
                            text: root.page.DisplayFilterCaption
                            width: 360
                            wrapMode: Text.Wrap
                        }
                        TComboBox {
                            el: root.page.InterpolationFilterComboBox
                            width: 360
                        }
                    }
                    TContainer {
                        el: root.page.SpeechPanel
                        width: 360
                        Label {
                            text: root.page.SpeechCaption
                            width: 360
                            wrapMode: Text.Wrap
                        }
                        TComboBox {
                            el: root.page.SpeechModeComboBox
                            width: 360
                        }
                    }
                    TContainer {
                        el: root.page.HapticsPanel
                        width: 360
                        Label {
                            text: root.page.HapticsTypeCaption
                            width: 360
                            wrapMode: Text.Wrap
                        }
                        TComboBox {
                            el: root.page.HapticsTypeComboBox
                            width: 360
                        }
                        Label {
                            text: root.page.ControlsHapticsCaption
                            width: 360
                            wrapMode: Text.Wrap
                        }
                        TSlider {
                            el: root.page.ControlsHapticsSlider
                            width: 360
                        }
                        Label {
                            text: root.page.CanvasHapticsCaption
                            width: 360
                            wrapMode: Text.Wrap
                        }
                        TSlider {
                            el: root.page.CanvasHapticsSlider
                            width: 360
                        }
                        TToggleSwitch {
                            el: root.page.HoverHapticsToggle
                        }
                        Label {
                            text: root.page.HoverHapticsCaption
                            width: 360
                            wrapMode: Text.Wrap
                        }
                        TSlider {
                            el: root.page.HoverHapticsSlider
                            width: 360
                        }
                    }
                    TContainer {
                        el: root.page.DialPanel
                        width: 360
                        TCheckBox {
                            el: root.page.DialFullScreenCheckBox
                            width: 360
                        }
                        TButton {
                            el: root.page.SpeedDialButton
                        }
                        TFlyout {
                            el: root.page.SpeedDialMenuFlyout
                            padding: 8
                            // Kept inside the window: opened low on the page, its last entries stay reachable.
                            margins: 8
                            Column {
                                TMenuItem {
                                    el: root.page.StrokeOpacityDialItem
                                    width: 240
                                    height: 32
                                }
                                TMenuItem {
                                    el: root.page.TipOpacityDialItem
                                    width: 240
                                    height: 32
                                }
                                TMenuItem {
                                    el: root.page.TipAngleDialItem
                                    width: 240
                                    height: 32
                                }
                                TMenuItem {
                                    el: root.page.TipRoundnessDialItem
                                    width: 240
                                    height: 32
                                }
                                TMenuItem {
                                    el: root.page.FlowDialItem
                                    width: 240
                                    height: 32
                                }
                                TMenuItem {
                                    el: root.page.FeatherDialItem
                                    width: 240
                                    height: 32
                                }
                                TMenuItem {
                                    el: root.page.PenetrationDialItem
                                    width: 240
                                    height: 32
                                }
                                TMenuItem {
                                    el: root.page.SpacingDialItem
                                    width: 240
                                    height: 32
                                }
                                TMenuItem {
                                    el: root.page.ScatteringDialItem
                                    width: 240
                                    height: 32
                                }
                                TMenuItem {
                                    el: root.page.BleedDialItem
                                    width: 240
                                    height: 32
                                }
                                TMenuItem {
                                    el: root.page.ResaturationDialItem
                                    width: 240
                                    height: 32
                                }
                            }
                        }
                    }
                    TContainer {
                        el: root.page.PalettePanel
                        width: 360
                        Label {
                            text: root.page.PalettePositionCaption
                            width: 360
                            wrapMode: Text.Wrap
                        }
                        TComboBox {
                            el: root.page.PalettePositionComboBox
                            width: 360
                        }
                    }
                    TContainer {
                        el: root.page.ResetPanel
                        width: 360
                        Label {
                            text: root.page.ResetsCaption
                            font.bold: true
                            font.pixelSize: 16
                        }
                        Row {
                            spacing: 8
                            TButton {
                                el: root.page.ResetBrushesButton
                            }
                            TButton {
                                el: root.page.ResetColorWellsButton
                            }
                            TButton {
                                el: root.page.ResetSwatchesButton
                            }
                        }
                        TFlyout {
                            el: root.page.ResetBrushesFlyout
                            padding: 12
                            Column {
                                spacing: 8
                                Label {
                                    text: root.page.ResetBrushesQuestionCaption
                                    width: 360
                                    wrapMode: Text.Wrap
                                }
                                Row {
                                    spacing: 8
                                    TButton {
                                        el: root.page.ResetBrushesCancelButton
                                    }
                                    TButton {
                                        el: root.page.ResetBrushesConfirmButton
                                    }
                                }
                            }
                        }
                        TFlyout {
                            el: root.page.ResetColorWellsFlyout
                            padding: 12
                            Column {
                                spacing: 8
                                Label {
                                    text: root.page.ResetColorWellsQuestionCaption
                                    width: 360
                                    wrapMode: Text.Wrap
                                }
                                Row {
                                    spacing: 8
                                    TButton {
                                        el: root.page.ResetColorWellsCancelButton
                                    }
                                    TButton {
                                        el: root.page.ResetColorWellsConfirmButton
                                    }
                                }
                            }
                        }
                        TFlyout {
                            el: root.page.ResetSwatchesFlyout
                            padding: 12
                            Column {
                                spacing: 8
                                Label {
                                    text: root.page.ResetSwatchesQuestionCaption
                                    width: 360
                                    wrapMode: Text.Wrap
                                }
                                Row {
                                    spacing: 8
                                    TButton {
                                        el: root.page.ResetSwatchesCancelButton
                                    }
                                    TButton {
                                        el: root.page.ResetSwatchesConfirmButton
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
