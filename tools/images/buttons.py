"""(being drawn)"""
