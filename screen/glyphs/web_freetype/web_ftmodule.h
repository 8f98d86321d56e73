// SPDX-License-Identifier: MIT
/* The modules of the web page's FreeType: the TrueType driver with its
   bytecode interpreter, the SFNT tables, and the monochrome rasteriser —
   what FreeTypeGlyphs uses of the desktop's FreeType for a hinted TrueType
   font. */
FT_USE_MODULE(FT_Driver_ClassRec, tt_driver_class)
FT_USE_MODULE(FT_Module_Class, sfnt_module_class)
FT_USE_MODULE(FT_Renderer_Class, ft_raster1_renderer_class)
